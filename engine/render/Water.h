#pragma once
// An animated sea surface at its object's height: a grid of `size` x `size` centred on the object whose
// waves move in the vertex shader. When it wakes it adds its MeshRenderer and a thin BoxCollider just
// under the surface (a trigger unless `isTrigger` is false), and tags the object "water" when it has no
// tag. `colour` with alpha 0 takes the sky theme's water colour.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class Mesh;

class Water : public Component {
    ENGINE_COMPONENT(Water)
  public:
    float size = 4000;
    int cells = 96;
    float waveHeight = 0.6f;
    Vec4 colour{0, 0, 0, 0};
    bool isTrigger = true;

    void awake() override;
    void start() override;

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
