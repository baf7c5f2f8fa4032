#pragma once
// GL objects shared by the 3D pass and the 2D pass: shader programs (compile and link errors go to the
// log), textures uploaded from engine::Texture, meshes uploaded from engine::Mesh. Only used with a
// current GL context; headless runs never reach this code.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture;
class Mesh;

namespace gl {

// Every context the renderer sets up gets a new number; handles from an older context are stale.
std::uint64_t contextEpoch();
void newContext();

// Links a program from vertex and fragment source; 0 (and the log in engine::Log) on failure.
unsigned buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// Uploads on first use and after Texture::touch(); returns the GL texture name.
unsigned textureId(const Texture& t);
// A 1x1 white texture.
unsigned whiteTexture();

// Uploads on first use and after Mesh::touch(); returns the VAO (attributes 0..3 from the mesh,
// 4..8 left for per-instance data, enabled with divisor 1 but pointing at nothing yet).
unsigned meshVao(Mesh& m);

// Frees every GL object made through these functions (before the context goes).
void releaseAll();

}  // namespace gl
}  // namespace engine
