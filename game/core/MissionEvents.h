#pragma once
// What happens in a mission, as it happens: the player's shots, the shots that strike a counted enemy,
// the counted enemies killed and the damage the helicopter takes. The game code reports each event here
// at the moment it happens; this keeps the mission's tally (reset when a mission scene starts) and calls
// the listeners at once, in the order they registered. Nothing here changes how a battle plays.
//
// Listeners register and unregister themselves (a component in its creation step and its destruction);
// one may unregister, itself or another, from inside a call. Registrations are not cleared between scenes.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace game::mission {

// The kinds of enemy whose deaths count toward the mission's total, as the results show them.
enum class EnemyKind : std::uint8_t { Truck, AAGun, Ship, Boat, Soldier, Helicopter, Drone, Jet };
inline constexpr int kEnemyKinds = 8;

// The helicopter's three weapons.
enum class Weapon : std::uint8_t { Gun, Rockets, GuidedMissiles };
inline constexpr int kWeapons = 3;

// Shown to the player: "TRUCK", "AA GUN", "SHIP", "BOAT", "SOLDIER", "HELICOPTER", "DRONE", "JET".
std::string_view displayName(EnemyKind kind);
// "GUN", "ROCKETS", "GUIDED MISSILES".
std::string_view displayName(Weapon weapon);
// Keys of the run report: "truck", "aaGun", "ship", "boat", "soldier", "helicopter", "drone", "jet".
std::string_view reportKey(EnemyKind kind);
// "gun", "rockets", "guidedMissiles".
std::string_view reportKey(Weapon weapon);

// The kind of a counted enemy, from the component whose death lowers the count (its class) and the
// object it sits on (which flight component an aircraft has; a vessel named as a boat). Nothing for a
// component that does not count.
std::optional<EnemyKind> kindOf(const engine::Component& life);
// The kind of the counted enemy an object is, when one of its components counts and it is not dead yet.
std::optional<EnemyKind> livingKindOf(const engine::SceneObject& object);
// The weapon a launcher of the helicopter is, by the launcher's object name ("Bullet", "Missile",
// "GuideMissile").
std::optional<Weapon> weaponOfLauncher(std::string_view launcherName);

// The counts of one mission.
struct Tally {
    std::array<int, kWeapons> shots{};  // projectiles that left the helicopter, per weapon
    std::array<int, kWeapons> hits{};   // of those, the ones that struck a living counted enemy
    std::array<int, kEnemyKinds> kills{};
    float damageTaken = 0;  // health lost
    int timesHit = 0;       // hits that cost health

    int shotsOf(Weapon w) const { return shots[static_cast<int>(w)]; }
    int hitsOf(Weapon w) const { return hits[static_cast<int>(w)]; }
    int killsOf(EnemyKind k) const { return kills[static_cast<int>(k)]; }
    int totalKills() const;
};

class Listener {
  public:
    virtual ~Listener() = default;
    virtual void onShotFired(Weapon) {}
    virtual void onShotHit(Weapon, EnemyKind, const engine::Vec3& /*at*/) {}
    virtual void onEnemyKilled(EnemyKind, const engine::Vec3& /*at*/) {}
    // `from`: where the damage came from (the projectile's position), when known.
    virtual void onPlayerDamaged(float /*amount*/, const std::optional<engine::Vec3>& /*from*/) {}
};

class MissionEvents {
  public:
    // A new mission: the tally goes back to zero. Listeners stay.
    static void reset();
    static const Tally& tally() { return tally_; }

    static void addListener(Listener* l);
    static void removeListener(Listener* l);

    // The reports.
    static void shotFired(Weapon w);
    static void shotHit(Weapon w, EnemyKind k, const engine::Vec3& at);
    static void enemyKilled(EnemyKind k, const engine::Vec3& at);
    // Classifies `life` (the component whose death lowered the count) and reports it at its object.
    static void enemyKilled(const engine::Component& life);
    static void playerDamaged(float amount, const std::optional<engine::Vec3>& from);

  private:
    template <class F>
    static void notify(F&& call);

    static inline Tally tally_{};
    static inline std::vector<Listener*> listeners_;
};

}  // namespace game::mission
