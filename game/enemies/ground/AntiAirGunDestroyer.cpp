/*
 * Fills in the two stages that the base class triggers as health falls; effects, textures and
 * barrels are handled by the base's helpers.
 */
#include "game/enemies/ground/AntiAirGunDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/DamageControl.h"
#include "game/enemies/ground/AntiAirGunControl.h"

namespace game {

ENGINE_DEFINE_COMPONENT(AntiAirGunDestroyer, t) {
    t.inherit<EnemyDestroyer>();
}

void AntiAirGunDestroyer::SetBlame() {
    spawnAtAnchors(blameParticle);
    for (auto* body : object().getComponentsInChildren<engine::RigidBody>()) body->isKinematic = false;
    showWreckTextures();
}

void AntiAirGunDestroyer::Dead() {
    spawnAtAnchors(destroyParticle);
    // The object stays in the scene until the delayed removal, so aiming and damage intake have to
    // be stopped here.
    if (auto* aim = object().getComponent<AntiAirGunControl>()) aim->setEnabled(false);
    if (auto* relay = object().getComponent<DamageControl>()) relay->setEnabled(false);
    stopShooters();
    scene().destroy(&object(), kRemovalDelay);
}

}  // namespace game
