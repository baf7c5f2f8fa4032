/*
 * Moves a projectile in one of two ways, chosen by Speed and by whether a rigid body is found.
 * fixedUpdate drives the body's velocity; update moves the transform when there is no body, and
 * otherwise may turn the nose along the path.
 */
#include "game/weapons/MoverBullet.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
// Slower than this, a projectile's path gives no reliable heading.
constexpr float kMinAlignSpeed = 0.5f;
}  // namespace

ENGINE_DEFINE_COMPONENT(MoverBullet, t) {
    t.inherit<WeaponBase>();
    t.field("Speed", &MoverBullet::Speed, {-100000, 100000});
    t.field("LifeTime", &MoverBullet::LifeTime);
    t.field("AlignToVelocity", &MoverBullet::AlignToVelocity);
}

void MoverBullet::awake() {
    body_ = object().getComponent<engine::RigidBody>();
    // A LifeTime of 0 or less schedules no removal here.
    if (LifeTime > 0) scene().destroy(&object(), LifeTime);
}

engine::RigidBody* MoverBullet::body() {
    if (!body_) body_ = object().getComponent<engine::RigidBody>();
    return body_.get();
}

void MoverBullet::fixedUpdate() {
    if (Speed <= 0) return;
    // Set anew at each fixed step, so it overrides what gravity or drag did to the velocity since
    // the last one.
    if (auto* b = body()) b->setVelocity(transform().forward() * Speed);
}

void MoverBullet::update() {
    engine::RigidBody* rb = body();
    if (Speed > 0 && !rb) {
        // Scaled by frame time: Speed 100 over a 0.02 second frame moves it 2 units.
        transform().translate(transform().forward() * Speed * engine::Time::deltaTime());
        return;
    }
    if (AlignToVelocity && rb) {
        const engine::Vec3 v = rb->velocity();
        if (glm::length(v) > kMinAlignSpeed)
            transform().setRotation(engine::math::lookRotation(v, transform().up()));
    }
}

}  // namespace game
