#pragma once
// A patrol helicopter, run in the frame step: while the player is between 300 and 600 units away it
// flies its patrol route point after point; beyond 600 it hangs where it is; once the player comes
// within 300 it hands over to the attack state machine (HelicopterBehaviourF) on the same object and
// switches itself off for good. It moves by setting its pose; altitude follows the route's points.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class PatrolRoute;
class HelicopterBehaviourF;

class HelicopterBehaviour : public engine::Component {
    ENGINE_COMPONENT(HelicopterBehaviour)
  public:
    static constexpr float kEngageRange = 300;
    static constexpr float kPatrolRange = 600;

    engine::Ref<engine::SceneObject> Target;  // "Player" when left empty
    engine::Ref<PatrolRoute> patrolRoute;
    float patrolPointRadius = 0.5f;  // a point is reached closer than this
    float moveSpeed = 10;            // units per second
    float angularSpeed = 0.3f;       // rate factor of the turn toward the next point

    int nextPoint() const { return nextPatrolPoint; }

    void awake() override;
    void start() override;
    void update() override;

  private:
    engine::Transform* character = nullptr;
    int nextPatrolPoint = 0;
    int patrolDirection = 1;
    engine::Ref<HelicopterBehaviourF> attack;
};

}  // namespace game
