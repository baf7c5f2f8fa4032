/*
 * Gives a vessel its wreck and death stages and the sinking that follows. The base class calls
 * SetBlame() and Dead() as damage comes in; Dead() raises deadFlag, which makes update() call
 * sink() each frame until the object is destroyed. ManageHealth uses the static sink() too.
 */
#include "game/enemies/ground/ShipDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/ground/PatrolMoveController.h"

namespace game {

ENGINE_DEFINE_COMPONENT(ShipDestroyer, t) {
    t.inherit<EnemyDestroyer>();
    t.field("turret", &EnemyDestroyer::turret);
}

bool ShipDestroyer::sink(engine::Transform& vessel, float dt) {
    vessel.translate(engine::Vec3(0, -kSinkSpeed * dt, 0));
    // About the world forward direction, its components read in the vessel's own axes.
    vessel.setRotation(vessel.rotation() * engine::math::angleAxis(kHeelSpeed * dt, vessel.forward()));
    // From height 0 at 1.5 units a second this takes about 6.7 s.
    return vessel.position().y < kGoneBelow;
}

void ShipDestroyer::start() {
    myTransform = &transform();
    EnemyDestroyer::start();
}

void ShipDestroyer::update() {
    if (!deadFlag || !myTransform) return;
    if (sink(*myTransform, engine::Time::deltaTime())) scene().destroy(&object());
}

void ShipDestroyer::SetBlame() {
    spawnAtAnchors(blameParticle);
    showWreckTextures();
    if (auto* patrol = object().getComponent<PatrolMoveController>()) patrol->setEnabled(false);
}

void ShipDestroyer::Dead() {
    spawnAtAnchors(destroyParticle, &object(), kExplosionLifetime);
    // The scene's first foam, as the level data has it: usually there is one.
    if (engine::SceneObject* foam = scene().find("water_foam"))
        if (auto* emitter = foam->getComponent<engine::ParticleEmitter>()) emitter->emit = false;
    stopShooters();
    stopTurrets();
    // Needed here as well: with blameHealth 0, a hit that leaves health at exactly 0 kills without
    // the wreck stage.
    if (auto* patrol = object().getComponent<PatrolMoveController>()) patrol->setEnabled(false);
    deadFlag = true;
}

}  // namespace game
