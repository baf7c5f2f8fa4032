/*
 * Builds and caches a list of the living enemies that count toward the mission, wrapping aircraft,
 * soldiers and other destroyers in one entry type. Callers go through of(), which refreshes one
 * shared list and regathers it when the scene or the enemy count has changed. Between rebuilds an
 * entry can outlive its enemy, so entries hold Refs and check them on access.
 */
#include "game/core/MissionEnemies.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/core/Level_Manager.h"
#include "game/damage/DamageManager.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckDestroyer.h"

namespace game {

MissionEnemy::MissionEnemy(DamageManager& aircraft, EnemyKind kind)
    : object_(&aircraft.object()), lifeComponent_(&aircraft), life_(Life::Aircraft), kind_(kind) {}

MissionEnemy::MissionEnemy(EnemyDestroyer& destroyer, EnemyKind kind)
    : object_(&destroyer.object()), lifeComponent_(&destroyer), life_(Life::Destroyer), kind_(kind) {}

MissionEnemy::MissionEnemy(SoldierDestroyer& soldier, EnemyKind kind)
    : object_(&soldier.object()), lifeComponent_(&soldier), life_(Life::Soldier), kind_(kind) {}

// A soldier at exactly 0 health is still alive, while another destroyer at 0 is dead. The limits
// match those of dead() in MissionEvents.cpp.
bool MissionEnemy::alive() const {
    const engine::Component* life = lifeComponent_.get();
    if (!object_ || !life) return false;
    switch (life_) {
        case Life::Aircraft:
            return !static_cast<const DamageManager*>(life)->Deed;
        case Life::Soldier:
            return static_cast<const SoldierDestroyer*>(life)->health >= 0;
        case Life::Destroyer:
            break;
    }
    return static_cast<const EnemyDestroyer*>(life)->health > 0;
}

// Not clamped, so a dead soldier can read below zero.
float MissionEnemy::health() const {
    const engine::Component* life = lifeComponent_.get();
    if (!life) return 0;
    switch (life_) {
        case Life::Aircraft:
            return static_cast<float>(static_cast<const DamageManager*>(life)->HP);
        case Life::Soldier:
            return static_cast<const SoldierDestroyer*>(life)->health;
        case Life::Destroyer:
            break;
    }
    return static_cast<const EnemyDestroyer*>(life)->health;
}

// A vanished enemy reads as the origin; check object() to tell the two apart.
engine::Vec3 MissionEnemy::position() const {
    return object_ ? object_->transform().position() : engine::Vec3(0);
}

std::vector<MissionEnemy> MissionEnemies::gather(const engine::Scene& scene) {
    std::vector<MissionEnemy> out;
    // The second argument is a null pointer that carries just a type: it sets the cast and thereby
    // which MissionEnemy constructor runs.
    auto add = [&](const engine::TypeInfo& type, auto* as) {
        using Life = std::remove_pointer_t<decltype(as)>;
        for (engine::Component* c : scene.componentsOfType(type)) {
            if (!c->alive() || !c->object().activeInHierarchy()) continue;
            if (const auto kind = mission::kindOf(*c)) out.emplace_back(*static_cast<Life*>(c), *kind);
        }
    };
    add(DamageManager::staticType(), static_cast<DamageManager*>(nullptr));
    add(ShipDestroyer::staticType(), static_cast<EnemyDestroyer*>(nullptr));
    add(AntiAirGunDestroyer::staticType(), static_cast<EnemyDestroyer*>(nullptr));
    add(TruckDestroyer::staticType(), static_cast<EnemyDestroyer*>(nullptr));
    add(SoldierDestroyer::staticType(), static_cast<SoldierDestroyer*>(nullptr));

    // Dropping the dead before duplicates are removed lets a living component represent an object
    // whose other counted component is dead.
    std::erase_if(out, [](const MissionEnemy& e) { return !e.alive(); });
    // Scene order, one entry per object (the first of its counted components).
    std::stable_sort(out.begin(), out.end(), [&](const MissionEnemy& a, const MissionEnemy& b) {
        // Entries of one object compare as equal, so they end up side by side, as std::unique
        // below requires, and the stable sort keeps them in the order they were added.
        return a.object() != b.object() && scene.precedes(*a.object(), *b.object());
    });
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const MissionEnemy& a, const MissionEnemy& b) { return a.object() == b.object(); }),
        out.end());
    return out;
}

void MissionEnemies::refresh(engine::Scene& scene) {
    // The address alone is not enough, since a new scene may reuse it; the anchor goes missing
    // with the old scene. A scene without roots leaves no anchor and is gathered again on each
    // call.
    const bool sameScene = anchor_ && scene_ == &scene;
    // Between deaths only removals can change the list (a wreck's removal after its death).
    if (sameScene && seenCount_ == Level_Manager::enemyCount) return;
    scene_ = &scene;
    seenCount_ = Level_Manager::enemyCount;
    anchor_ = scene.roots().empty() ? nullptr : scene.roots().front();
    enemies_ = gather(scene);
}

const std::vector<MissionEnemy>& MissionEnemies::of(engine::Scene& scene) {
    // One list serves all callers. A later call may rebuild it, so iterators and element
    // references must not be kept across calls.
    static MissionEnemies mission;
    mission.refresh(scene);
    return mission.list();
}

}  // namespace game
