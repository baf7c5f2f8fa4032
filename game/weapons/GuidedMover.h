#pragma once
// Common flight of guided missiles: a set speed along the nose with random jitter, smooth turns toward
// the target, a lock that breaks when the target leaves the cone ahead, an optional seeker that picks
// the nearest target in that cone, and detonation half a second before the end of its life.
// MoverMYMissile (the player's) and MoverGuideMissile (fired at the player) differ only in where they
// aim and what they do when the lock breaks.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/weapons/WeaponBase.h"

namespace engine {
class RigidBody;
}

namespace game {

class GuidedMover : public WeaponBase {
    ENGINE_COMPONENT(GuidedMover)
  public:
    float Damping = 3;                 // each frame the heading turns toward the aim point by Δt × Damping
    float Speed = 80;                  // speed factor (times the physics step length gives the velocity)
    float SpeedMax = 80;               // limit of the speed factor
    float SpeedMult = 1;               // speed factor gain per second
    engine::Vec3 Noise{20, 20, 20};    // jitter bound per axis, added to the velocity each physics step
    float TargetLockDirection = 0.5f;  // least cosine between the nose and the target
    int DistanceLock = 70;             // seeker range
    int DurationLock = 40;             // frame steps before the seeker starts searching
    bool Seeker = false;
    float LifeTime = 5;

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    bool isLocked() const { return locked; }

  protected:
    // Where to steer at, for a target that exists.
    virtual engine::Vec3 aimPoint(const engine::SceneObject& target) const;
    // The direction whose cosine with the nose decides whether the lock holds.
    virtual engine::Vec3 lockDirection(const engine::SceneObject& target) const;
    virtual void onLockLost() {}
    void search();
    // The missile's rigid body, found at creation and looked for again only while there is none.
    engine::RigidBody* body();

  private:
    engine::Ref<engine::RigidBody> body_;
    bool locked = false;
    int timetorock = 0;
    float timeCount = 0;
};

}  // namespace game
