/*
 * Turns SetDamage messages into falling health and, once, into death: DeadSoldier leaves a corpse
 * and removes the soldier, then the enemy count drops and the mission is told. The bar receives
 * the result of every hit, the fatal one included.
 */
#include "game/enemies/ground/SoldierDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionEvents.h"
#include "game/damage/enemyHealthBar.h"

namespace game {

namespace {

constexpr int kCorpseVariants = 2;

}  // namespace

ENGINE_DEFINE_COMPONENT(SoldierDestroyer, t) {
    t.field("health", &SoldierDestroyer::health);
    t.field("deadSoldier", &SoldierDestroyer::deadSoldier);
    t.message("SetDamage", &SoldierDestroyer::SetDamage);
}

void SoldierDestroyer::start() {
    bar_ = object().getComponent<enemyHealthBar>();
    if (bar_) bar_->InitHealth(health);
}

void SoldierDestroyer::SetDamage(int damage) {
    health -= static_cast<float>(damage);
    // From health 10, a hit of 10 leaves 0 and no death; 1 more gives -1. bFlag keeps further hits
    // from counting the kill again.
    if (health < 0 && !bFlag) {
        bFlag = true;
        DeadSoldier();
        --Level_Manager::enemyCount;
        mission::MissionEvents::enemyKilled(*this);
    }
    if (bar_) bar_->RecvHealthVal(health);
}

void SoldierDestroyer::DeadSoldier() {
    const auto index = static_cast<std::size_t>(engine::Random::range(0, kCorpseVariants));
    // With a single variant, drawing index 1 leaves no corpse, yet the soldier is still removed.
    if (index < deadSoldier.size() && !deadSoldier[index].empty()) {
        const engine::Transform& me = transform();
        if (engine::SceneObject* corpse =
                scene().instantiate(deadSoldier[index].name, me.position(), me.rotation()))
            scene().destroy(corpse, kCorpseLifetime);
    }
    scene().destroy(&object());
}

}  // namespace game
