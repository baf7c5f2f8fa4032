/*
 * Classifies enemies and weapons, counts what happens in a mission and passes each event on to the
 * registered listeners. A report first updates the static tally and then calls notify, so a
 * listener that reads the tally finds the event already counted. Classification goes by component
 * type name first and by object name where that is not enough. Listeners are held as plain
 * pointers, so they must unregister before they are destroyed.
 */
#include "game/core/MissionEvents.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "game/damage/DamageManager.h"
#include "game/enemies/ground/EnemyDestroyer.h"
#include "game/enemies/ground/SoldierDestroyer.h"

namespace game::mission {

namespace {

// These four tables are indexed by the enum's value, so their order must follow EnemyKind and
// Weapon exactly.
constexpr std::array<std::string_view, kEnemyKinds> kKindNames = {"TRUCK",   "AA GUN",     "SHIP",  "BOAT",
                                                                  "SOLDIER", "HELICOPTER", "DRONE", "JET"};
constexpr std::array<std::string_view, kEnemyKinds> kKindKeys = {"truck",   "aaGun",      "ship",  "boat",
                                                                 "soldier", "helicopter", "drone", "jet"};
constexpr std::array<std::string_view, kWeapons> kWeaponNames = {"GUN", "ROCKETS", "GUIDED MISSILES"};
constexpr std::array<std::string_view, kWeapons> kWeaponKeys = {"gun", "rockets", "guidedMissiles"};

// Compares the exact type name, so a class derived from the named one does not match.
bool hasComponentNamed(const engine::SceneObject& o, std::string_view name) {
    for (const auto& c : o.components())
        if (c->type().name() == name) return true;
    return false;
}

// Just the object's name is lowered, so the word must be passed in lower case. The unsigned char
// parameter matters because std::tolower is undefined for negative values.
bool nameHas(const engine::SceneObject& o, std::string_view word) {
    std::string n = o.name();
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return n.find(word) != std::string::npos;
}

// An aircraft by how it flies: jets have the jet flight model, drones spin propellers, helicopters have
// a helicopter decider. A parked aircraft has none of these and is known by its name.
EnemyKind aircraftKind(const engine::SceneObject& o) {
    // The order decides mixed cases: flight components outrank names, and the jet words outrank
    // "drone", so a parked "Drone_F16" is a jet. What matches nothing counts as a helicopter.
    if (hasComponentNamed(o, "FlightSystem") || hasComponentNamed(o, "AIController")) return EnemyKind::Jet;
    if (hasComponentNamed(o, "DronePropellerRotate")) return EnemyKind::Drone;
    if (hasComponentNamed(o, "HelicopterBehaviourF") || hasComponentNamed(o, "HelicopterBehaviour"))
        return EnemyKind::Helicopter;
    if (nameHas(o, "jet") || nameHas(o, "f16")) return EnemyKind::Jet;
    if (nameHas(o, "drone")) return EnemyKind::Drone;
    return EnemyKind::Helicopter;
}

bool dead(const engine::Component& life) {
    if (auto* dm = dynamic_cast<const DamageManager*>(&life)) return dm->Deed;
    if (auto* soldier = dynamic_cast<const SoldierDestroyer*>(&life)) return soldier->health < 0;
    if (auto* destroyer = dynamic_cast<const EnemyDestroyer*>(&life)) return destroyer->health <= 0;
    return false;
}

}  // namespace

std::string_view displayName(EnemyKind kind) {
    return kKindNames[static_cast<int>(kind)];
}
std::string_view displayName(Weapon weapon) {
    return kWeaponNames[static_cast<int>(weapon)];
}
std::string_view reportKey(EnemyKind kind) {
    return kKindKeys[static_cast<int>(kind)];
}
std::string_view reportKey(Weapon weapon) {
    return kWeaponKeys[static_cast<int>(weapon)];
}

std::optional<EnemyKind> kindOf(const engine::Component& life) {
    const std::string_view type = life.type().name();
    const engine::SceneObject& o = life.object();
    if (type == "TruckDestroyer") return EnemyKind::Truck;
    if (type == "AntiAirGunDestroyer") return EnemyKind::AAGun;
    if (type == "SoldierDestroyer") return EnemyKind::Soldier;
    // A ship named "GunBoat_2" is a boat, since letter case does not matter.
    if (type == "ShipDestroyer") return nameHas(o, "boat") ? EnemyKind::Boat : EnemyKind::Ship;
    if (type == "DamageManager") return aircraftKind(o);
    return std::nullopt;
}

std::optional<EnemyKind> livingKindOf(const engine::SceneObject& object) {
    // An object queued for destruction counts as gone even though it still exists.
    if (!object.alive() || object.scene().isPendingDestroy(&object)) return std::nullopt;
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        // The first live component that counts settles the answer; if it is dead, later components
        // are not consulted.
        if (const auto kind = kindOf(*c)) return dead(*c) ? std::nullopt : kind;
    }
    return std::nullopt;
}

std::optional<Weapon> weaponOfLauncher(std::string_view launcherName) {
    if (launcherName == "Bullet") return Weapon::Gun;
    if (launcherName == "Missile") return Weapon::Rockets;
    if (launcherName == "GuideMissile") return Weapon::GuidedMissiles;
    return std::nullopt;
}

int Tally::totalKills() const {
    int n = 0;
    for (int k : kills) n += k;
    return n;
}

namespace {
// A counter rather than a flag, because a listener may report another event from inside its call
// and so nest dispatches.
int dispatching = 0;  // calls under way; removals during one leave a hole, closed afterwards
}  // namespace

void MissionEvents::reset() {
    tally_ = Tally{};
}

// Null and already registered listeners are ignored, so registering twice does not double the
// calls.
void MissionEvents::addListener(Listener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void MissionEvents::removeListener(Listener* l) {
    const auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end()) return;
    // Erasing during a dispatch would shift the rest: with A, B, C, if A removed itself at index
    // 0, B would move there and the loop would go on to C, skipping B.
    if (dispatching > 0)
        *it = nullptr;
    else
        listeners_.erase(it);
}

template <class F>
void MissionEvents::notify(F&& call) {
    ++dispatching;
    // By index: a listener added during a call is called too, after the others.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (Listener* l = listeners_[i]) call(*l);
    // Holes are closed by the outermost dispatch alone, as an outer loop may still be using its
    // index.
    if (--dispatching == 0) std::erase(listeners_, nullptr);
}

void MissionEvents::shotFired(Weapon w) {
    ++tally_.shots[static_cast<int>(w)];
    notify([&](Listener& l) { l.onShotFired(w); });
}

void MissionEvents::shotHit(Weapon w, EnemyKind k, const engine::Vec3& at) {
    ++tally_.hits[static_cast<int>(w)];
    notify([&](Listener& l) { l.onShotHit(w, k, at); });
}

void MissionEvents::enemyKilled(EnemyKind k, const engine::Vec3& at) {
    ++tally_.kills[static_cast<int>(k)];
    notify([&](Listener& l) { l.onEnemyKilled(k, at); });
}

void MissionEvents::enemyKilled(const engine::Component& life) {
    // Uses kindOf, not livingKindOf, which would give nothing for a component that is already
    // dead.
    if (const auto kind = kindOf(life)) enemyKilled(*kind, life.object().transform().position());
}

void MissionEvents::playerDamaged(float amount, const std::optional<engine::Vec3>& from) {
    // A hit that costs no health leaves both the damage and the hit count unchanged and reaches no
    // listener.
    if (amount <= 0) return;
    tally_.damageTaken += amount;
    ++tally_.timesHit;
    notify([&](Listener& l) { l.onPlayerDamaged(amount, from); });
}

}  // namespace game::mission
