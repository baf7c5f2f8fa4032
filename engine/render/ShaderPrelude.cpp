/*
 * Puts the version line this build's GL accepts in place of a source's own, so one source can
 * compile on desktop and in the browser.
 */
#include "engine/render/ShaderPrelude.h"

#include <cstring>

namespace engine::gl {

const char* shaderPrelude() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2DShadow;\n";  // ES gives shadow samplers no default precision
#else
    return "#version 330 core\n";
#endif
}

std::string withShaderPrelude(const char* source) {
    const char* body = source;
    while (*body == '\n' || *body == ' ') ++body;
    if (std::strncmp(body, "#version", 8) == 0) {
        const char* eol = std::strchr(body, '\n');
        // A version line with no newline after it is the whole source, which leaves an empty body.
        body = eol ? eol + 1 : body + std::strlen(body);
    }
    return std::string(shaderPrelude()) + body;
}

}  // namespace engine::gl
