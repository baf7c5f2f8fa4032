#pragma once
// An attack helicopter's fight with the player, a four-state machine run in the frame step. Attack: turn
// toward the player and close in with the guided-missile launcher switched on. Too close, or the player
// outside the forward cone: Idle, a straight flight with the launcher off, then Turn, a swing to the
// right until the player is ahead again, and back to Attack. A probe ahead or below that meets anything
// but a projectile sends it into Avoid, which sidesteps, climbs and flies on until the way has been
// clear for a while. Outside Avoid it also keeps away from the player's altitude. It moves by setting
// its pose (no forces) and fires only through the ShootGuideMissile on its object.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
class Transform;
struct RaycastHit;
}  // namespace engine

namespace game {

class ShootGuideMissile;

class HelicopterBehaviourF : public engine::Component {
    ENGINE_COMPONENT(HelicopterBehaviourF)
  public:
    enum class HeliState { Attack = 0, Idle = 1, Turn = 2, Avoid = 3 };

    engine::Ref<engine::SceneObject> Target;  // "Player" when left empty
    float moveSpeed = 10;                     // units per second along the nose
    float angularSpeed = 0.3f;                // rate factor of the turn toward the player in an attack run
    float turnTime = 4;                       // seconds Avoid goes on after the last obstacle
    float idleTime = 10;                      // seconds of the straight Idle flight
    float UDSpeed = 3;                        // units per second of the altitude separation
    HeliState heliState = HeliState::Attack;

    void awake() override;
    void start() override;
    void update() override;

  private:
    void separateAltitude(float dt);
    // Casts the forward probe, then (when clear) the down probe; true when one hit something, which
    // ends the frame. A hit on anything but a projectile switches to Avoid.
    bool probesHit();
    void avoid(float now, float dt);
    void shootable(bool on);
    void yaw(float degrees);
    void forward(float dt);

    engine::Transform* myTransform = nullptr;
    engine::Ref<ShootGuideMissile> sgm;
    engine::Vec3 deltaPos1{0};
    float distY = 0;
    float angle = 0;
    float initIdleTime = 0;
    float initTurnTime = 0;
};

}  // namespace game
