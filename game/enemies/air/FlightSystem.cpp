/*
 * Each physics step smooths the target point, turns the jet toward it and then blends the body's
 * velocity toward the new nose direction, so rotation is set directly while position follows from
 * the velocity. Climb mode bypasses all of this and moves the transform itself. SpeedUp and
 * fixedUpdate pull the shared MoveSpeed toward different ends.
 */
#include "game/enemies/air/FlightSystem.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;

namespace {
// How quickly the body's velocity follows the wanted one, and the extra speed a call to SpeedUp.
constexpr float kVelocityBlend = 10;
constexpr float kSpeedUpBlend = 10;
}  // namespace

ENGINE_DEFINE_COMPONENT(FlightSystem, t) {
    t.field("Speed", &FlightSystem::Speed, {-100000, 100000});
    t.field("SpeedMax", &FlightSystem::SpeedMax, {-100000, 100000});
    t.field("RotationSpeed", &FlightSystem::RotationSpeed);
    t.field("DampingTarget", &FlightSystem::DampingTarget);
    t.field("Sangsung", &FlightSystem::Sangsung);
    t.field("FollowTarget", &FlightSystem::FollowTarget);
    t.field("PositionTarget", &FlightSystem::PositionTarget);
    t.field("rely", &FlightSystem::rely);
    t.field("relx", &FlightSystem::relx);
}

void FlightSystem::awake() {
    body = object().getComponent<engine::RigidBody>();
}

void FlightSystem::SpeedUp() {
    // With the defaults and a frame of 0.02 s the blend factor is 0.2, so 100 rises to 280 in one
    // call.
    MoveSpeed = math::lerp(MoveSpeed, SpeedMax, kSpeedUpBlend * engine::Time::deltaTime());
}

void FlightSystem::fixedUpdate() {
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();

    if (Sangsung) {
        if (body) body->sleep();
        t.translate(t.forward() * (kClimbSpeed * dt), false);
        return;
    }
    if (!body) return;
    // Undoes the sleep of climb mode once the jet steers or slows down again.
    body->wakeUp();

    Vec3 wanted(0);
    if (FollowTarget) {
        positionTarget = math::lerp(positionTarget, PositionTarget, dt * DampingTarget);
        const Vec3 l = math::normalized(t.inverseTransformPoint(positionTarget));
        mainRot = math::lookRotation(positionTarget - t.position(), math::kUp);
        engine::Quat rot = math::nlerp(t.rotation(), mainRot, dt * RotationSpeed);
        // Pitch toward a point above or below, roll into a turn toward a point to the side.
        rot = rot * math::euler(-l.y * rely, 0, -l.x * relx);
        t.setRotation(rot);
        // MoveSpeed settles at Speed rather than at zero, so a cruise setting of 50 ends in a
        // flight of 100 units per second.
        wanted = (rot * math::kForward) * (Speed + MoveSpeed);
    }
    body->setVelocity(math::lerp(body->velocity(), wanted, kVelocityBlend * dt));
    MoveSpeed = math::lerp(MoveSpeed, Speed, dt);
}

}  // namespace game
