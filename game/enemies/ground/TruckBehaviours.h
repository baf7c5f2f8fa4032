#pragma once
// Drives a truck along its patrol route while the helicopter is within 600 units, raising tire dust as
// it goes; farther away it waits with its dust off. It also waits while anything stands within 10 units
// straight ahead (the truck in front, an obstacle), unless `moveMode` is off. Moves by setting its pose,
// in scaled time; its destroyer switches it off when the truck is wrecked.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class ParticleEmitter;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class PatrolRoute;

class TruckBehaviours : public engine::Component {
    ENGINE_COMPONENT(TruckBehaviours)
  public:
    static constexpr float kActivationDistance = 600.0f;
    // The obstacle ray starts this far above the truck's origin, along its up axis, and is this long.
    static constexpr float kObstacleRayHeight = 1.0f;
    static constexpr float kObstacleRayLength = 10.0f;

    engine::Ref<engine::SceneObject> player;     // "Player" when left empty
    engine::Ref<engine::SceneObject> dustTrans;  // the child "TireDust" when left empty
    engine::Ref<PatrolRoute> patrolRoute;
    float patrolPointRadius = 0.5f;
    float moveSpeed = 10;
    float angularSpeed = 0.3f;
    bool moveMode = true;  // wait while something is straight ahead

    int nextPoint() const { return nextPatrolPoint; }
    bool dustOn() const;

    void start() override;
    void update() override;

  private:
    void setDust(bool on);

    engine::Transform* character = nullptr;
    int nextPatrolPoint = 0;
    int patrolDirection = 1;
    engine::Ref<engine::MeshRenderer> dustRenderer_;
    engine::Ref<engine::ParticleEmitter> dustEmitter_;
    bool reported_ = false;  // a lost route point is logged once
};

}  // namespace game
