/*
 * Supplies the truck's own steps for being wrecked and for dying, built from the helpers of its
 * base class.
 */
#include "game/enemies/ground/TruckDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/ground/TruckBehaviours.h"

namespace game {

ENGINE_DEFINE_COMPONENT(TruckDestroyer, t) {
    t.inherit<EnemyDestroyer>();
    t.field("turret", &EnemyDestroyer::turret);
}

void TruckDestroyer::SetBlame() {
    spawnAtAnchors(blameParticle);
    if (auto* drive = object().getComponent<TruckBehaviours>()) drive->setEnabled(false);
    // Physics forces do not move a kinematic body. Driving is switched off first, since it would
    // go on setting the pose against the physics.
    for (auto* body : object().getComponentsInChildren<engine::RigidBody>()) body->isKinematic = false;
    showWreckTextures();
}

void TruckDestroyer::Dead() {
    spawnAtAnchors(destroyParticle);
    stopShooters();
    stopTurrets();
    // Switched off here too, so Dead does not depend on SetBlame having run.
    if (auto* drive = object().getComponent<TruckBehaviours>()) drive->setEnabled(false);
    scene().destroy(&object(), kRemovalDelay);
}

}  // namespace game
