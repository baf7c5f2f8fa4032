// The shared shader prelude: every source gets this build's version line first, whether or not it
// brought one of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ShaderPrelude.h"

using namespace engine;

TEST(ShaderPrelude, EverySourceStartsWithThePreludeAndKeepsItsBody) {
    const std::string prelude = gl::shaderPrelude();
    ASSERT_EQ(prelude.rfind("#version ", 0), 0u);
    struct Case {
        const char* source;
        const char* body;
    };
    for (const Case& c :
         {Case{"\nvoid main() {}\n", "void main() {}\n"}, Case{"void main() {}", "void main() {}"},
          Case{"#version 330 core\nvoid main() {}\n", "void main() {}\n"},
          Case{"\n#version 300 es\nout vec4 o;\n", "out vec4 o;\n"}, Case{"#version 330", ""}}) {
        SCOPED_TRACE(c.source);
        const std::string full = gl::withShaderPrelude(c.source);
        EXPECT_EQ(full, prelude + c.body);
        // One version line, the first.
        EXPECT_EQ(full.find("#version", 1), std::string::npos);
    }
}
