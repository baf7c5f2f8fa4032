#pragma once
// A simulated body. Its colliders are the Collider components on its object and on children that have
// no body of their own. Velocities are world units per second; angular velocity is radians per second.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class PhysicsWorld;

class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody)
  public:
    ~RigidBody() override;

    float mass = 1;
    float drag = 0;             // each step velocity *= max(0, 1 - drag * dt)
    float angularDrag = 0.05f;  // the same for angular velocity
    bool useGravity = true;
    bool isKinematic = false;          // moved by its transform only; pushes others
    bool continuousCollision = false;  // swept tests for fast bodies (projectiles)
    bool freezeRotation = false;
    // A small fast body that flies alone (shots, rockets, missiles): it is kept out of the simulation's
    // broadphase, moved by the engine and swept against the world each step. It stops at the first thing
    // it meets (with the usual contact events) and pushes nothing; it never meets another projectile,
    // and queries do not find it. Read when the body joins the world (is switched on).
    bool projectile = false;
    // A loose piece thrown about by an explosion (one box): it meets height fields by its corners while it
    // stands well inside one triangle (the contacts Bullet's own test finds, found more cheaply; see
    // CornerContacts.h), and sleeps once it has lain still for a moment. Read when the body joins the world.
    bool debris = false;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);  // in the body's axes
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`, weaker with distance, nothing beyond `radius` (0: no fall-off).
    // upwardsModifier moves the apparent centre down, so bodies are also lifted.
    void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    // Engine side.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    struct Impl;
    Impl* impl() const { return impl_; }

  private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;
    // Kept while the body is not in a world yet (set before awake) or is switched off.
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
};

}  // namespace engine
