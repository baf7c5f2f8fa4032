/*
 * Flies a guided missile in two loops. The physics step sets the rigid body's velocity along the
 * nose, while the frame step turns the nose toward the target, so steering reaches the path
 * through the transform's rotation. Target links the rest: a launcher may set it or the seeker
 * fills it, and the cone test clears it. Subclasses change the aim point, the lock direction and
 * the reaction to a lost lock.
 */
#include "game/weapons/GuidedMover.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/Damage.h"
#include "game/weapons/Targeting.h"

namespace game {

using engine::SceneObject;
using engine::Time;
using engine::Vec3;

namespace {
// Detonation comes this long before the end of life.
constexpr float kDetonateEarly = 0.5f;
}  // namespace

ENGINE_DEFINE_COMPONENT(GuidedMover, t) {
    t.inherit<WeaponBase>();
    t.field("Damping", &GuidedMover::Damping);
    t.field("Speed", &GuidedMover::Speed, {-100000, 100000});
    t.field("SpeedMax", &GuidedMover::SpeedMax, {-100000, 100000});
    t.field("SpeedMult", &GuidedMover::SpeedMult, {-100000, 100000});
    t.field("Noise", &GuidedMover::Noise, {-100000, 100000});
    t.field("TargetLockDirection", &GuidedMover::TargetLockDirection);
    t.field("DistanceLock", &GuidedMover::DistanceLock);
    t.field("DurationLock", &GuidedMover::DurationLock);
    t.field("Seeker", &GuidedMover::Seeker);
    t.field("LifeTime", &GuidedMover::LifeTime);
}

void GuidedMover::awake() {
    body_ = object().getComponent<engine::RigidBody>();
    timeCount = Time::time();
    scene().destroy(&object(), LifeTime);
}

engine::RigidBody* GuidedMover::body() {
    if (!body_) body_ = object().getComponent<engine::RigidBody>();
    return body_.get();
}

void GuidedMover::fixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (engine::RigidBody* rb = body()) {
        Vec3 v = transform().forward() * Speed * dt;
        v += Vec3(engine::Random::range(-Noise.x, Noise.x), engine::Random::range(-Noise.y, Noise.y),
                  engine::Random::range(-Noise.z, Noise.z));
        // Replaces the whole velocity, so earlier pushes such as a launch force do not build up.
        rb->setVelocity(v);
    }
    if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

Vec3 GuidedMover::aimPoint(const SceneObject& target) const {
    return target.transform().position();
}

// Kept apart from aimPoint, so a subclass that steers at an offset can still have its lock judged
// by the target's own position.
Vec3 GuidedMover::lockDirection(const SceneObject& target) const {
    return target.transform().position() - transform().position();
}

void GuidedMover::update() {
    const float now = Time::time();
    const float dt = Time::deltaTime();

    // With LifeTime 5 this holds from 4.5 seconds after creation, ahead of the removal that awake
    // scheduled.
    if (now >= timeCount + LifeTime - kDetonateEarly) {
        if (auto* d = object().getComponent<Damage>()) d->Active();
    }

    if (Target) {
        const Vec3 to = aimPoint(*Target) - transform().position();
        const engine::Quat desired = engine::math::lookRotation(to, engine::math::kUp);
        // Turns by a share of the remaining angle: at 60 frames a second and Damping 3, about 0.05
        // per frame.
        transform().setRotation(engine::math::slerp(transform().rotation(), desired, dt * Damping));
    }

    if (Target) {
        const Vec3 dir = engine::math::normalized(lockDirection(*Target));
        // Tested after the turn, against the new heading; 0.5 allows 60 degrees off the nose.
        if (glm::dot(transform().forward(), dir) < TargetLockDirection) {
            Target.reset();
            onLockLost();
        }
    }

    if (Seeker) {
        // Counts frames, not seconds: with DurationLock 40, 41 frames pass before the first
        // search.
        if (timetorock <= DurationLock) {
            ++timetorock;
        } else {
            if (!locked && !Target) search();
            // Frees the seeker to search again next frame after a lost target.
            if (!Target) locked = false;
        }
    }
}

void GuidedMover::search() {
    // The nearest object in the cone and in range over all target tags; anything in the cone locks.
    const targeting::Cone cone{transform().position(), transform().forward(), TargetLockDirection,
                               static_cast<float>(DistanceLock)};
    targeting::Policy policy;
    policy.cosine = targeting::Policy::Cosine::OfUnitWay;
    policy.candidates = targeting::Policy::Candidates::LiveWithTag;
    targeting::NearestInCone search(cone, policy);
    for (const auto& tag : TargetTag) search.look(scene(), tag);
    if (search.foundAny()) locked = true;
    if (SceneObject* o = search.nearest()) Target = o;
}

}  // namespace game
