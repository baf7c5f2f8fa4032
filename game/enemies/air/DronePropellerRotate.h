#pragma once
// Spins a drone's propeller in the frame step: 500 degrees a second in the negative sense about the
// propeller's forward direction. The direction is taken in world components and applied as an axis of
// the propeller's own frame, which is a spin about its own forward axis while its parent is unrotated.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class DronePropellerRotate : public engine::Component {
    ENGINE_COMPONENT(DronePropellerRotate)
  public:
    static constexpr float kDegreesPerSecond = -500;

    void update() override;
};

}  // namespace game
