/*
 * Turns collisions with tagged shots into health loss and, once health runs out, into a sinking
 * hull. start() picks the health by enemykind, onCollisionEnter() subtracts from it until Dead()
 * raises deadFlag, and from then on update() runs the sinking step shared with ShipDestroyer until
 * the vessel's object is destroyed.
 */
#include "game/enemies/ground/ManageHealth.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/GlobalGameState.h"
#include "game/damage/DamageRules.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/ShootBullet.h"

namespace game {

namespace {

// What the player's shots take off, known by the names of their copies.
float shotDamage(const std::string& name) {
    // The whole name must match, suffix included, so a shot whose template is renamed does no
    // damage.
    if (name == "bullet_minirocket(Clone)") return static_cast<float>(GlobalGameState::MISSILEPOWER);
    if (name == "bullet_normal(Clone)") return static_cast<float>(GlobalGameState::BULLETPOWER);
    return 0;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(ManageHealth, t) {
    t.field("enemykind", &ManageHealth::enemykind);
    t.field("explosionEffect", &ManageHealth::explosionEffect);
    t.field("explosionPos", &ManageHealth::explosionPos);
}

void ManageHealth::start() {
    myTransform = &transform();
    if (enemykind == 1)
        health = GlobalGameState::H_BOATHEALTH;
    else if (enemykind == 0)
        health = GlobalGameState::H_DESTROYHEALTH;
}

// Health 20 survives one bullet of 15 with 5 left, and the second takes it to -10 and calls
// Dead(). An enemykind that starts at 0 dies on the first tagged hit, even one worth nothing.
void ManageHealth::onCollisionEnter(const engine::Collision& c) {
    const engine::SceneObject* shot = damage::struckObject(c);
    if (!shot || !shot->compareTag("Bullet")) return;
    health -= shotDamage(shot->name());
    if (health <= 0 && !deadFlag) Dead();
}

void ManageHealth::Dead() {
    for (const auto& point : explosionPos) {
        if (!point || explosionEffect.empty()) continue;
        engine::SceneObject* fx = scene().instantiate(explosionEffect.name, point->transform().position(),
                                                      engine::Quat(1, 0, 0, 0));
        if (!fx) continue;
        fx->setParent(&object(), true);
        scene().destroy(fx, kExplosionLifetime);
    }
    deadFlag = true;
    // The route mover would go on setting position and rotation each frame and so work against the
    // sinking.
    if (auto* patrol = object().getComponent<PatrolMoveController>()) scene().destroy(patrol);
    for (auto* turret : object().getComponentsInChildren<RotateTurret>()) scene().destroy(turret);
    for (auto* gun : object().getComponentsInChildren<ShootBullet>()) scene().destroy(gun);
}

void ManageHealth::update() {
    if (!deadFlag || !myTransform) return;
    if (ShipDestroyer::sink(*myTransform, engine::Time::deltaTime())) scene().destroy(&object());
}

}  // namespace game
