// The glTF model reader: the input is a model file's bytes (.glb or .gltf). Whatever it holds, reading
// must neither crash nor leak; a refusal names the file, and a model that loads is whole: every index
// names a vertex, and it can be made into a wreck and into coarser levels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/GltfModel.h"
#include "engine/render/MeshLod.h"
#include "fuzz/FuzzSupport.h"

namespace {

void checkMesh(const engine::Mesh& m) {
    for (std::uint32_t i : m.indices)
        if (i >= m.vertices.size()) std::abort();
}

void check(const engine::ModelNode& n) {
    if (n.mesh) {
        checkMesh(*n.mesh);
        for (const engine::MeshLod& lod : engine::buildLods(*n.mesh)) {
            checkMesh(*lod.mesh);
            if (lod.mesh->triangleCount() >= n.mesh->triangleCount()) std::abort();
        }
    }
    for (const engine::ModelNode& c : n.children) check(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    std::string error;
    auto model =
        engine::loadGltfModel(std::string(reinterpret_cast<const char*>(data), size), "model.glb", error);
    if (!model) {
        if (error.rfind("model.glb: ", 0) != 0) std::abort();
        return 0;
    }
    check(*model);
    check(*engine::makeWreck(*model));
    return 0;
}
