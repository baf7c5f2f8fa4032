/*
 * Lets game code read and change a body's motion whether or not it is being simulated. While impl_
 * is set, calls go straight to the Bullet body; while it is null, linear and angular velocity live
 * in pending fields. Enabling asks the scene's physics to add the body, and disabling, destroying
 * or destructing asks the world to remove it. Forces and continuous torques collect in Bullet
 * until a step uses them, whereas impulses and velocity changes show in the velocity at once.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletInternal.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(RigidBody, t) {
    t.field("mass", &RigidBody::mass, {0.001, 100000});
    t.field("drag", &RigidBody::drag, {0, 1000});
    t.field("angularDrag", &RigidBody::angularDrag, {0, 1000});
    t.field("useGravity", &RigidBody::useGravity);
    t.field("isKinematic", &RigidBody::isKinematic);
    t.field("continuousCollision", &RigidBody::continuousCollision);
    t.field("freezeRotation", &RigidBody::freezeRotation);
    t.field("projectile", &RigidBody::projectile);
    t.field("debris", &RigidBody::debris);
}

RigidBody::~RigidBody() {
    // impl_ is never assigned or freed in these methods. Both tests are needed: a body may never
    // have joined a world, or its world pointer may already be null.
    if (impl_ && impl_->world) impl_->world->removeBody(this);
}

void RigidBody::onEnable() {
    if (scene().hasPhysics()) scene().physics().addBody(this);
}

void RigidBody::onDisable() {
    if (impl_ && impl_->world) impl_->world->removeBody(this);
}

void RigidBody::onDestroy() {
    if (impl_ && impl_->world) impl_->world->removeBody(this);
}

Vec3 RigidBody::velocity() const {
    return impl_ ? fromBt(impl_->rb->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!impl_) {
        pendingVelocity_ = v;
        return;
    }
    impl_->rb->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, so without this it would stay where
    // it lies.
    if (!isKinematic) impl_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return impl_ ? fromBt(impl_->rb->getAngularVelocity()) : pendingAngular_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!impl_) {
        pendingAngular_ = w;
        return;
    }
    impl_->rb->setAngularVelocity(toBt(w));
    if (!isKinematic) impl_->rb->activate(true);
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    // A NaN or infinite component would stay in the velocity and spread to the position, so the
    // whole force is dropped.
    if (isKinematic || !std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
    // The floor keeps the divisions below finite when mass is zero or negative.
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            if (!impl_) {
                // Not simulated yet: the force acts as over one physics step.
                pendingVelocity_ += f / m * 0.02f;
                return;
            }
            impl_->rb->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            if (!impl_) {
                pendingVelocity_ += f * 0.02f;
                return;
            }
            // Bullet divides by mass when it integrates, so multiplying here cancels that.
            impl_->rb->applyCentralForce(toBt(f * m));
            break;
        case ForceMode::Impulse:
            // Going through velocity() and setVelocity() makes this work for pending and simulated
            // bodies alike.
            setVelocity(velocity() + f / m);
            break;
        case ForceMode::VelocityChange:
            setVelocity(velocity() + f);
            break;
    }
    if (impl_) impl_->rb->activate(true);
}

void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) {
    addForce(transform().rotation() * f, mode);
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    // Unlike a force, a torque has no pending form and is ignored before the body is simulated.
    if (isKinematic || !impl_) return;
    btRigidBody* rb = impl_->rb.get();
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(toBt(t));
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration with the body's inertia.
            const btVector3 inv = rb->getInvInertiaDiagLocal();
            // The inverse inertia is diagonal only in the body's axes, so the torque is turned
            // into them, divided per axis, and turned back. An inverse inertia of 0.5 and a wanted
            // 3 give a torque of 6; an axis with zero inverse inertia cannot turn and gets none.
            const btVector3 local = rb->getWorldTransform().getBasis().transpose() * toBt(t);
            btVector3 tl(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                         inv.z() > 0 ? local.z() / inv.z() : 0);
            rb->applyTorque(rb->getWorldTransform().getBasis() * tl);
            break;
        }
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(toBt(t));
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + toBt(t));
            break;
    }
    rb->activate(true);
}

void RigidBody::addRelativeTorque(const Vec3& t, ForceMode mode) {
    addTorque(transform().rotation() * t, mode);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    if (isKinematic || !impl_) {
        // Without a Bullet body only the linear push is kept; the turning part is lost.
        addForce(f, mode);
        return;
    }
    // Bullet takes the point as a world-axis offset from the body's origin, not as a world
    // position.
    const Vec3 rel = worldPoint - transform().position();
    btRigidBody* rb = impl_->rb.get();
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(toBt(f), toBt(rel));
            break;
        case ForceMode::Acceleration:
            rb->applyForce(toBt(f * m), toBt(rel));
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(toBt(f), toBt(rel));
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(toBt(f * m), toBt(rel));
            break;
    }
    rb->activate(true);
}

void RigidBody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vec3 centre = position - math::kUp * upwardsModifier;
    // Direction comes from the lowered centre but fall-off from the true one. A body 3 to the side
    // with upwardsModifier 4 is pushed 0.6 sideways and 0.8 up.
    const Vec3 d = transform().position() - centre;
    const float dist = glm::length(transform().position() - position);
    if (radius > 0 && dist > radius) return;
    // Force 10, radius 5 and distance 2 give 10 * (1 - 0.4) = 6, reaching zero at the radius.
    const float strength = radius > 0 ? force * (1 - dist / radius) : force;
    const float len = glm::length(d);
    // A body exactly at the centre has no direction, so it goes straight up instead of dividing by
    // zero.
    const Vec3 dir = len > 1e-6f ? d / len : math::kUp;
    addForce(dir * strength, mode);
}

void RigidBody::sleep() {
    if (impl_ && !isKinematic) {
        // Velocities are cleared first so that the body does not resume its old motion when woken.
        impl_->rb->setLinearVelocity(btVector3(0, 0, 0));
        impl_->rb->setAngularVelocity(btVector3(0, 0, 0));
        impl_->rb->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wakeUp() {
    if (impl_) impl_->rb->activate(true);
}

bool RigidBody::isSleeping() const {
    return impl_ && impl_->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
