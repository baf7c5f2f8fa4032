#include "game/bot/CountedEnemies.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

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

const nlohmann::json* fieldValue(const engine::Component& c, const engine::FieldInfo* f,
                                 nlohmann::json& holder) {
    if (!f || !f->write) return nullptr;
    holder = f->write(c);
    return &holder;
}

// What alive() and health() read of a class, found by name once per class (the radar asks every frame):
// the places of its fields in the class's list, and whether it is the soldiers'.
struct Reading {
    const engine::TypeInfo* type;
    std::size_t deed, health, hp;  // npos: none
    bool soldier;
};

const Reading& readingOf(const engine::TypeInfo& type) {
    static std::vector<Reading> known;
    for (const Reading& r : known)
        if (r.type == &type) return r;
    auto place = [&](const char* name) {
        const auto& fields = type.fields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name) return i;
        return std::string::npos;
    };
    known.push_back({&type, place("Deed"), place("health"), place("HP"),
                     CountedEnemies::kindOf(type.name()) == EnemyKind::Soldier});
    return known.back();
}

const engine::FieldInfo* fieldAt(const engine::TypeInfo& type, std::size_t i) {
    return i < type.fields().size() ? &type.fields()[i] : nullptr;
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
    const engine::TypeInfo& type = life.type();
    const Reading& r = readingOf(type);
    nlohmann::json v;
    if (const nlohmann::json* dead = fieldValue(life, fieldAt(type, r.deed), v); dead && dead->is_boolean())
        return !dead->get<bool>();
    if (const nlohmann::json* health = fieldValue(life, fieldAt(type, r.health), v);
        health && health->is_number()) {
        const double h = health->get<double>();
        // A soldier dies below 0; the others at 0.
        return r.soldier ? h >= 0 : h > 0;
    }
    return true;
}

float CountedEnemies::health(const engine::Component& life) {
    const engine::TypeInfo& type = life.type();
    const Reading& r = readingOf(type);
    nlohmann::json v;
    for (std::size_t i : {r.health, r.hp})
        if (const nlohmann::json* h = fieldValue(life, fieldAt(type, i), v); h && h->is_number())
            return h->get<float>();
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
