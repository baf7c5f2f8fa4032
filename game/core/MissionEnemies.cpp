#include "game/core/MissionEnemies.h"

#include <algorithm>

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

MissionEnemy::MissionEnemy(engine::SceneObject& object, DamageManager& aircraft)
    : object_(&object), life_(&aircraft), kind_(EnemyKind::Aircraft) {}

MissionEnemy::MissionEnemy(engine::SceneObject& object, EnemyDestroyer& destroyer, EnemyKind kind)
    : object_(&object), life_(&destroyer), kind_(kind) {}

MissionEnemy::MissionEnemy(engine::SceneObject& object, SoldierDestroyer& soldier)
    : object_(&object), life_(&soldier), kind_(EnemyKind::Soldier) {}

bool MissionEnemy::alive() const {
    const engine::Component* life = life_.get();
    if (!object_ || !life) return false;
    switch (kind_) {
        case EnemyKind::Aircraft:
            return !static_cast<const DamageManager*>(life)->Deed;
        case EnemyKind::Soldier:
            return static_cast<const SoldierDestroyer*>(life)->health >= 0;
        default:
            return static_cast<const EnemyDestroyer*>(life)->health > 0;
    }
}

float MissionEnemy::health() const {
    const engine::Component* life = life_.get();
    if (!life) return 0;
    switch (kind_) {
        case EnemyKind::Aircraft:
            return static_cast<float>(static_cast<const DamageManager*>(life)->HP);
        case EnemyKind::Soldier:
            return static_cast<const SoldierDestroyer*>(life)->health;
        default:
            return static_cast<const EnemyDestroyer*>(life)->health;
    }
}

engine::Vec3 MissionEnemy::position() const {
    return object_ ? object_->transform().position() : engine::Vec3(0);
}

std::vector<MissionEnemy> MissionEnemies::gather(const engine::Scene& scene) {
    std::vector<MissionEnemy> out;
    auto usable = [](const engine::Component* c) { return c->alive() && c->object().activeInHierarchy(); };
    for (engine::Component* c : scene.componentsOfType(DamageManager::staticType()))
        if (usable(c)) out.emplace_back(c->object(), *static_cast<DamageManager*>(c));
    const std::pair<const engine::TypeInfo*, EnemyKind> destroyers[] = {
        {&ShipDestroyer::staticType(), EnemyKind::Ship},
        {&AntiAirGunDestroyer::staticType(), EnemyKind::Gun},
        {&TruckDestroyer::staticType(), EnemyKind::Truck},
    };
    for (const auto& [type, kind] : destroyers)
        for (engine::Component* c : scene.componentsOfType(*type))
            if (usable(c)) out.emplace_back(c->object(), *static_cast<EnemyDestroyer*>(c), kind);
    for (engine::Component* c : scene.componentsOfType(SoldierDestroyer::staticType()))
        if (usable(c)) out.emplace_back(c->object(), *static_cast<SoldierDestroyer*>(c));

    std::erase_if(out, [](const MissionEnemy& e) { return !e.alive(); });
    // Scene order, one entry per object (the first of its counted components).
    std::stable_sort(out.begin(), out.end(), [&](const MissionEnemy& a, const MissionEnemy& b) {
        return a.object() != b.object() && scene.precedes(*a.object(), *b.object());
    });
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const MissionEnemy& a, const MissionEnemy& b) { return a.object() == b.object(); }),
        out.end());
    return out;
}

void MissionEnemies::refresh(engine::Scene& scene) {
    const bool sameScene = anchor_ && scene_ == &scene;
    // Between deaths only removals can change the list (a wreck's removal after its death).
    if (sameScene && seenCount_ == Level_Manager::enemyCount) return;
    scene_ = &scene;
    seenCount_ = Level_Manager::enemyCount;
    anchor_ = scene.roots().empty() ? nullptr : scene.roots().front();
    enemies_ = gather(scene);
}

const std::vector<MissionEnemy>& MissionEnemies::of(engine::Scene& scene) {
    static MissionEnemies mission;
    mission.refresh(scene);
    return mission.list();
}

}  // namespace game
