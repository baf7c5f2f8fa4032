#pragma once
// Draws a mesh: a model from content/models (`model`), a primitive (`primitive`: box, cylinder, cone,
// sphere, plane, wedge) or a mesh set in code. When a model has named moving parts ("MainRotor",
// "TailRotor", "LeftArm"...), they become child scene objects with their own renderers as the renderer
// wakes (an existing child of that name is used as it is), so the scene can turn them.
// `static` renderers are merged with each other at load into large vertex buffers; they must not move.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Registry.h"

namespace engine {

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    std::string model;
    std::string primitive;
    Vec4 colour{1};
    std::string texture;    // name in the TextureLibrary (or a built-in: "burnt", "camo", "checker")
    bool isStatic = false;  // field "static"

    ~MeshRenderer() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Run-time changes (wrecks swap the main texture).
    void setColour(const Vec4& c);
    void setTexture(std::shared_ptr<Texture> t);
    void setTexture(const std::string& name);
    const Material& material() const;
    Material& material();
    void setMaterial(const Material& m);
    // A mesh built in code (terrain, water); replaces model and primitive.
    void setMesh(std::shared_ptr<Mesh> mesh);
    // The mesh drawn (resolves `model` / `primitive` on first use); null when there is none.
    Mesh* mesh();
    std::shared_ptr<Mesh> meshPtr();
    // The coarser levels of the mesh drawn (a model's part's); null when it has none.
    const std::vector<MeshLod>* lods();

    // Renderer side.
    std::size_t registrySlot_ = Registry<MeshRenderer>::kNone;
    static std::uint64_t staticEpoch() { return staticEpoch_; }

  private:
    void resolve();
    void spawnChildren(const ModelNode& node);
    void changed();
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<const ModelNode> node_;
    Material material_;
    bool resolved_ = false, materialReady_ = false, childrenSpawned_ = false;
    static inline std::uint64_t staticEpoch_ = 1;
};

}  // namespace engine
