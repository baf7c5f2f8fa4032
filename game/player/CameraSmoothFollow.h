#pragma once
// Chase camera: stays behind and above its target and looks at a point ahead of it. It closes on its
// follow position faster the farther away it is (soft on small moves, quick catch-up on large ones).
// Runs in the physics step, in step with the helicopter's flight.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class CameraSmoothFollow : public engine::Component {
    ENGINE_COMPONENT(CameraSmoothFollow)
  public:
    // Object to follow (the helicopter).
    engine::Ref<engine::SceneObject> Target;
    // x: how far ahead of the target to look; y: height factor and z: distance factor of the follow position.
    engine::Vec3 Offset{0, 0, 0};

    void awake() override;
    void fixedUpdate() override;

  private:
    engine::Transform* myTransform = nullptr;
};

}  // namespace game
