#pragma once
// The first lines every shader of the renderer starts with: "#version 330 core" on the desktop,
// "#version 300 es" with float and int precisions in the browser (WebGL 2). Shader sources are written
// in the common part of GLSL 3.30 and GLSL ES 3.00 and carry no version line of their own.
#include <string>

namespace engine::gl {

// The prelude of this build's GL.
const char* shaderPrelude();

// `source` behind the prelude; a leading "#version" line of the source is dropped for it.
std::string withShaderPrelude(const char* source);

}  // namespace engine::gl
