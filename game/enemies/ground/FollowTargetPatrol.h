#pragma once
// Keeps its object on the helicopter and turns it slowly about its own up axis, `rotateSpeed` degrees
// per second of game time. While the helicopter is gone it stays where it was. Frame step.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class FollowTargetPatrol : public engine::Component {
    ENGINE_COMPONENT(FollowTargetPatrol)
  public:
    engine::Ref<engine::SceneObject> player;  // "Player" when left empty
    float rotateSpeed = 1;                    // degrees per second

    void start() override;
    void update() override;
};

}  // namespace game
