#pragma once
// The GL entry points for the engine's renderer: OpenGL 3.3 core through libepoxy on the desktop, and
// the browser's WebGL 2 through emscripten's OpenGL ES 3.0 headers. The renderer uses only what both
// offer (no texture swizzles, buffer mapping or polygon modes).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
