/*
 * Fills in the GuidedMover hooks for a missile that hunts the object named "Player". Both the aim
 * point and the lock direction start from the same offset point.
 */
#include "game/weapons/MoverGuideMissile.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
const engine::Vec3 kAimOffset{0, 2, 3};
}

ENGINE_DEFINE_COMPONENT(MoverGuideMissile, t) {
    t.inherit<GuidedMover>();
}

void MoverGuideMissile::awake() {
    GuidedMover::awake();
    Target = scene().find("Player");
}

engine::Vec3 MoverGuideMissile::aimPoint(const engine::SceneObject& target) const {
    return target.transform().position() + kAimOffset;
}

engine::Vec3 MoverGuideMissile::lockDirection(const engine::SceneObject& target) const {
    // Not normalised: its length is the distance from the missile to the aim point.
    return aimPoint(target) - transform().position();
}

void MoverGuideMissile::onLockLost() {
    if (engine::RigidBody* rb = body()) rb->setAngularVelocity(engine::Vec3(0));
}

}  // namespace game
