#pragma once
// Models in glTF 2.0: a binary .glb, or a .gltf whose buffers are embedded as data URIs (a model names no
// other file). The glTF tree becomes a model tree: a node marked as a moving part (custom property
// "part", or a "spin_speed") becomes a named child part as in the JSON models; every other node's mesh is
// merged into the part above it. Spinning parts carry "spin_speed" (degrees per second) and "spin_axis"
// [x, y, z] (in the game's space, x to the model's right) among their custom properties.
//
// glTF faces +z with +x on the model's left; the game's x points right, so x is mirrored on load (and
// the triangles turned to keep facing out). Vertex colours (COLOR_0) and the material's base colour are
// linear as glTF says; they become the game's display colours. Only triangle lists are drawn.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Model.h"

namespace engine {

// Most vertices one glTF model may hold, over all its meshes (a count above it is refused).
inline constexpr std::size_t kGltfMaxVertices = 1u << 20;

// Reads a model from a file's bytes; `source` (the file's name) starts every error. Null on error, with
// `error` set to "source: message"; nothing is written to the log.
std::shared_ptr<ModelNode> loadGltfModel(const std::string& bytes, const std::string& source,
                                         std::string& error);

}  // namespace engine
