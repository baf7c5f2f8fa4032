#include "game/enemies/air/HelicopterBehaviourF.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/enemies/air/AirProbes.h"
#include "game/enemies/ground/ShootGuideMissile.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;
using State = HelicopterBehaviourF::HeliState;

namespace {
constexpr float kForwardProbe = 50;
constexpr float kDownProbe = 25;
constexpr float kRightProbe = 40;
// The helicopter keeps at least this far above or below the player.
constexpr float kSeparation = 20;
// Attack breaks off closer than this (horizontally) or with the player this far off the nose.
constexpr float kTooClose = 15;
constexpr float kAttackCone = 60;
// Turn swings right at this rate until the player is within kTurnDone degrees of the nose.
constexpr float kTurnRate = 50;
constexpr float kTurnDone = 20;
// Avoid: sidestep rate, climb rate over ground, and the extra seconds a ground contact adds.
constexpr float kSidestepRate = 10;
constexpr float kClimbRate = 5;
constexpr float kGroundHold = 3;
}  // namespace

ENGINE_DEFINE_COMPONENT(HelicopterBehaviourF, t) {
    t.field("Target", &HelicopterBehaviourF::Target);
    t.field("moveSpeed", &HelicopterBehaviourF::moveSpeed);
    t.field("angularSpeed", &HelicopterBehaviourF::angularSpeed);
    t.field("turnTime", &HelicopterBehaviourF::turnTime);
    t.field("idleTime", &HelicopterBehaviourF::idleTime);
    t.field("UDSpeed", &HelicopterBehaviourF::UDSpeed);
    t.field("heliState", &HelicopterBehaviourF::heliState);
}

void HelicopterBehaviourF::awake() {
    myTransform = &transform();
    sgm = object().getComponent<ShootGuideMissile>();
}

void HelicopterBehaviourF::start() {
    if (!Target) Target = scene().find("Player");
}

void HelicopterBehaviourF::shootable(bool on) {
    if (ShootGuideMissile* s = sgm.get()) s->shootable = on;
}

void HelicopterBehaviourF::yaw(float degrees) {
    myTransform->rotate(Vec3(0, degrees, 0));
}

void HelicopterBehaviourF::forward(float dt) {
    myTransform->translate(myTransform->forward() * (moveSpeed * dt));
}

void HelicopterBehaviourF::update() {
    if (!Target) return;  // the player is gone: hang where it is
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    const Vec3 pos = myTransform->position();
    const Vec3 target = Target->transform().position();
    deltaPos1 = Vec3(target.x - pos.x, 0, target.z - pos.z);
    distY = glm::length(deltaPos1);
    angle = math::angle(myTransform->forward(), deltaPos1);

    switch (heliState) {
        case State::Attack:
            separateAltitude(dt);
            if (probesHit()) {
                shootable(false);
                return;
            }
            if (distY < kTooClose || angle > kAttackCone) {
                shootable(false);
                heliState = State::Idle;
                initIdleTime = now;
                return;
            }
            myTransform->setRotation(math::nlerp(myTransform->rotation(),
                                                 math::lookRotation(math::normalized(deltaPos1), math::kUp),
                                                 angularSpeed * dt));
            forward(dt);
            shootable(true);
            break;
        case State::Idle:
            separateAltitude(dt);
            shootable(false);
            if (probesHit()) return;
            if (now - initIdleTime > idleTime) {
                heliState = State::Turn;
                return;
            }
            forward(dt);
            break;
        case State::Turn:
            separateAltitude(dt);
            shootable(false);
            if (probesHit()) return;
            if (angle > kTurnDone)
                yaw(kTurnRate * dt);  // always to the right
            else
                heliState = State::Attack;
            break;
        case State::Avoid:
            avoid(now, dt);
            break;
    }
}

void HelicopterBehaviourF::separateAltitude(float dt) {
    const float h = myTransform->position().y - Target->transform().position().y;
    const Vec3 step = myTransform->up() * (UDSpeed * dt);
    if (h > 0 && h < kSeparation)
        myTransform->translate(step);
    else if (-h > 0 && -h < kSeparation)
        myTransform->translate(-step);
}

bool HelicopterBehaviourF::probesHit() {
    const Vec3 pos = myTransform->position();
    engine::RaycastHit hit;
    if (!air::probe(object(), pos, myTransform->forward(), kForwardProbe, hit) &&
        !air::probe(object(), pos, -math::kUp, kDownProbe, hit))
        return false;
    if (!air::isProjectile(*hit.object)) heliState = State::Avoid;
    return true;
}

void HelicopterBehaviourF::avoid(float now, float dt) {
    shootable(false);
    const Vec3 pos = myTransform->position();
    engine::RaycastHit hit;
    if (air::probe(object(), pos, myTransform->forward(), kForwardProbe, hit)) {
        if (air::isProjectile(*hit.object)) return;
        initTurnTime = now;
        // Blocked ahead: swing right when the right probe meets something too, else left.
        const bool rightBlocked = air::probe(object(), pos, myTransform->right(), kRightProbe, hit);
        yaw((rightBlocked ? kSidestepRate : -kSidestepRate) * dt);
        return;
    }
    if (air::probe(object(), pos, -math::kUp, kDownProbe, hit)) {
        if (air::isProjectile(*hit.object)) return;
        initTurnTime = now + kGroundHold;
        myTransform->translate(math::kUp * (kClimbRate * dt));
        return;
    }
    // Clear both ways. The idle timer is not restarted here: Idle counts from the last break-off.
    if (now - initTurnTime > turnTime) {
        heliState = State::Idle;
        return;
    }
    forward(dt);
}

}  // namespace game
