#pragma once
// Turns its object about a local axis at a steady rate (rotors, radar dishes, propellers).
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class Spin : public Component {
    ENGINE_COMPONENT(Spin)
  public:
    Vec3 axis{0, 1, 0};
    float speed = 360;  // degrees per second (scaled time)
    void update() override;
};

}  // namespace engine
