#pragma once
// Flight model of an enemy jet, run in the physics step. Steering (FollowTarget): the jet turns toward a
// smoothed target point, pitches and banks toward it and flies along its nose at Speed + MoveSpeed;
// without a target point it slows to a stop. Climb mode (Sangsung): the body is put to sleep and the jet
// is pushed straight along its nose at a fixed speed, which is also how a parked jet makes its take-off
// run. The jet's pilot, AIController, sets the target point and the tuning values.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class RigidBody;
}

namespace game {

class FlightSystem : public engine::Component {
    ENGINE_COMPONENT(FlightSystem)
  public:
    // Units per second along the nose in climb mode.
    static constexpr float kClimbSpeed = 40;

    float Speed = 50;            // cruise speed
    float SpeedMax = 1000;       // what the extra speed rises toward when the pilot speeds up
    float RotationSpeed = 0.2f;  // factor of the turn toward the target point
    float DampingTarget = 10;    // factor of the smoothing of the target point
    bool Sangsung = false;       // climb mode
    bool FollowTarget = false;   // steer toward the target point
    engine::Vec3 PositionTarget{0};
    float rely = 1;   // pitch gain of the banking
    float relx = 10;  // roll gain of the banking

    // Drives the extra speed toward SpeedMax (called every frame the pilot wants more speed).
    void SpeedUp();
    // The extra speed on top of Speed; it decays back toward Speed in every physics step.
    float moveSpeed() const { return MoveSpeed; }

    void awake() override;
    void fixedUpdate() override;

  private:
    float MoveSpeed = 100;
    engine::Vec3 positionTarget{0};  // the smoothed target point
    engine::Quat mainRot{1, 0, 0, 0};
    engine::Ref<engine::RigidBody> body;
};

}  // namespace game
