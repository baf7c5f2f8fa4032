/*
 * Finds the living enemies of a scene and caches them, recognising components by registered type
 * name and reading their state by field name as JSON. refresh() decides whether the cached list
 * still holds; if not, gather() walks the scene and tests components with kindOf() and alive().
 * Entries can outlive their objects between gathers, so callers recheck them.
 */
#include "game/bot/CountedEnemies.h"

#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/core/Level_Manager.h"

namespace game {

namespace {

// The classes whose death lowers the enemy count, by their registered names. Named rather than
// included, so the list holds whichever enemy families this build has.
constexpr std::array<std::pair<const char*, EnemyKind>, 5> kCounted = {{
    {"DamageManager", EnemyKind::Aircraft},
    {"ShipDestroyer", EnemyKind::Ship},
    {"AntiAirGunDestroyer", EnemyKind::Gun},
    {"TruckDestroyer", EnemyKind::Truck},
    {"SoldierDestroyer", EnemyKind::Soldier},
}};

// The result points into `holder`, so the next call with the same holder overwrites it.
const nlohmann::json* fieldValue(const engine::Component& c, const char* name, nlohmann::json& holder) {
    const engine::FieldInfo* f = c.type().findField(name);
    if (!f || !f->write) return nullptr;
    holder = f->write(c);
    return &holder;
}

}  // namespace

engine::Vec3 CountedEnemy::position() const {
    // A missing object gives the origin, which looks like a real place, so test `object` first.
    return object ? object->transform().position() : engine::Vec3(0);
}

std::optional<EnemyKind> CountedEnemies::kindOf(const std::string& typeName) {
    for (const auto& [name, kind] : kCounted)
        if (typeName == name) return kind;
    return std::nullopt;
}

bool CountedEnemies::alive(const engine::Component& life) {
    nlohmann::json v;
    // A boolean "Deed" settles it, whatever the health says.
    if (const nlohmann::json* dead = fieldValue(life, "Deed", v); dead && dead->is_boolean())
        return !dead->get<bool>();
    if (const nlohmann::json* health = fieldValue(life, "health", v); health && health->is_number()) {
        // At exactly 0 health a soldier still counts as alive, while a truck is dead.
        const double h = health->get<double>();
        // A soldier dies below 0; the others at 0.
        return kindOf(life.type().name()) == EnemyKind::Soldier ? h >= 0 : h > 0;
    }
    return true;
}

float CountedEnemies::health(const engine::Component& life) {
    nlohmann::json v;
    for (const char* name : {"health", "HP"})
        if (const nlohmann::json* h = fieldValue(life, name, v); h && h->is_number()) return h->get<float>();
    return 0;
}

std::vector<CountedEnemy> CountedEnemies::gather(const engine::Scene& scene) {
    std::vector<CountedEnemy> out;
    scene.forEach(
        [&](engine::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                if (!c->alive()) continue;
                const auto kind = kindOf(c->type().name());
                // A dead match does not end the search: a later component can still list the
                // object.
                if (!kind || !alive(*c)) continue;
                out.push_back({&o, c.get(), *kind});
                break;  // one entry per object
            }
        },
        false);
    return out;
}

void CountedEnemies::refresh(engine::Scene& scene) {
    // The address alone could match a new scene allocated where an unloaded one was, hence the
    // anchor. A scene without roots leaves it null and is gathered on every call.
    const bool sameScene = anchor_ && scene_ == &scene;
    if (sameScene && seenCount_ == Level_Manager::enemyCount) {
        // Between deaths only removals can change the list (a wreck's removal after its death).
        return;
    }
    scene_ = &scene;
    seenCount_ = Level_Manager::enemyCount;
    anchor_ = scene.roots().empty() ? nullptr : scene.roots().front();
    // This invalidates pointers into list(), so take them after refreshing, as PilotBot::fly()
    // does.
    enemies_ = gather(scene);
}

}  // namespace game
