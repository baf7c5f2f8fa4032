/*
 * Keeps the health of a ground enemy and turns damage into two one-time stages, wrecked and dead.
 * Damage comes in through the "SetDamage" message, and crossing a threshold calls the SetBlame or
 * Dead hook. The remaining methods are tools for those hooks: effects at the anchors, burnt
 * textures, and switching off barrels and turrets.
 */
#include "game/enemies/ground/EnemyDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionEvents.h"
#include "game/damage/enemyHealthBar.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShootBullet.h"

namespace game {

ENGINE_DEFINE_COMPONENT(EnemyDestroyer, t) {
    t.field("health", &EnemyDestroyer::health);
    t.field("blameHealth", &EnemyDestroyer::blameHealth);
    t.field("blamePos", &EnemyDestroyer::blamePos);
    t.field("blameParticle", &EnemyDestroyer::blameParticle);
    t.field("destroyParticle", &EnemyDestroyer::destroyParticle);
    t.field("beChangedRenderer", &EnemyDestroyer::beChangedRenderer);
    t.field("destroyedTexture", &EnemyDestroyer::destroyedTexture);
    t.field("sBullet", &EnemyDestroyer::sBullet);
    t.message("SetDamage", &EnemyDestroyer::SetDamage);
}

void EnemyDestroyer::start() {
    // After the bar's own wake-up, which starts it at 100.
    bar_ = object().getComponent<enemyHealthBar>();
    if (bar_) bar_->InitHealth(health);
}

// Each stage is latched by its own flag, so hits on a dead enemy still lower health but cannot
// count the kill twice. The wreck threshold is strict: with health 100 and blameHealth 30, a hit
// of 70 leaves 30 and no wreck; one more point triggers it.
void EnemyDestroyer::SetDamage(int damage) {
    health -= static_cast<float>(damage);
    // Both in one call when a single hit takes a fresh enemy from intact to dead.
    if (health < blameHealth && !blameFlag) {
        blameFlag = true;
        SetBlame();
    }
    if (health <= 0 && !dead_) {
        dead_ = true;
        Dead();
        // Lowered before the event goes out, so whatever handles the kill reads a count without
        // this enemy.
        --Level_Manager::enemyCount;
        mission::MissionEvents::enemyKilled(*this);
    }
    if (bar_) bar_->RecvHealthVal(health);
}

void EnemyDestroyer::spawnAtAnchors(const engine::TemplateRef& effect, engine::SceneObject* parent,
                                    float lifetime) const {
    if (effect.empty()) return;
    for (const auto& anchor : blamePos) {
        if (!anchor) continue;
        engine::SceneObject* fx =
            scene().instantiate(effect.name, anchor->transform().position(), engine::Quat(1, 0, 0, 0));
        if (!fx) continue;
        if (parent) fx->setParent(parent, true);
        // A lifetime of zero or less schedules no removal here.
        if (lifetime > 0) scene().destroy(fx, lifetime);
    }
}

void EnemyDestroyer::showWreckTextures() const {
    // Renderers and textures pair up by index; surplus entries in the longer list are ignored.
    for (std::size_t i = 0; i < beChangedRenderer.size() && i < destroyedTexture.size(); ++i)
        if (engine::MeshRenderer* r = beChangedRenderer[i].get()) r->setTexture(destroyedTexture[i]);
}

void EnemyDestroyer::stopShooters() const {
    for (const auto& barrel : sBullet)
        if (barrel)
            if (auto* gun = barrel->getComponent<ShootBullet>()) gun->setEnabled(false);
}

void EnemyDestroyer::stopTurrets() const {
    for (const auto& t : turret)
        if (t)
            if (auto* r = t->getComponent<RotateTurret>()) r->setEnabled(false);
}

}  // namespace game
