#pragma once
// The enemies that count toward the mission's total (those whose death lowers Level_Manager::enemyCount:
// aircraft with a DamageManager; trucks, guns, ships and soldiers with their destroyer), read through one
// small typed interface: alive, health, kind and position. The radar, the HUD's target markers and the
// pilot bot share the mission's list.
//
// The list is built from the scene's index of components by type, when the scene is new to it and again
// whenever the enemy count changes (an enemy died, or the count was loaded), never by walking the scene;
// an enemy that has died or is gone drops out at that point. Entries keep the scene's order.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/MissionEvents.h"

namespace engine {
class Component;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class DamageManager;
class EnemyDestroyer;
class SoldierDestroyer;

using mission::EnemyKind;

class MissionEnemy {
  public:
    MissionEnemy(DamageManager& aircraft, EnemyKind kind);
    MissionEnemy(EnemyDestroyer& destroyer, EnemyKind kind);
    MissionEnemy(SoldierDestroyer& soldier, EnemyKind kind);

    EnemyKind kind() const { return kind_; }
    // Helicopters, drones and jets.
    bool flies() const { return life_ == Life::Aircraft; }
    // Still there and not yet dead: an aircraft whose death path has not run, a destroyer with health
    // left (a soldier dies below 0, the others at 0).
    bool alive() const;
    // Its health or hit points (0 once it is gone).
    float health() const;
    engine::Vec3 position() const;
    engine::SceneObject* object() const { return object_.get(); }

  private:
    engine::Ref<engine::SceneObject> object_;
    enum class Life : std::uint8_t { Aircraft, Destroyer, Soldier };
    engine::Ref<engine::Component> lifeComponent_;  // the component whose death lowers the count
    Life life_;
    EnemyKind kind_;
};

class MissionEnemies {
  public:
    // The mission's list for `scene`, brought up to date (cheap while the scene and the count are the
    // same).
    static const std::vector<MissionEnemy>& of(engine::Scene& scene);

    // Every living counted enemy of a scene, from the type index (tools and tests; not cached).
    static std::vector<MissionEnemy> gather(const engine::Scene& scene);

    // Brings this list up to date for `scene`.
    void refresh(engine::Scene& scene);
    const std::vector<MissionEnemy>& list() const { return enemies_; }

  private:
    std::vector<MissionEnemy> enemies_;
    engine::Ref<engine::SceneObject> anchor_;  // a root of the scene gathered; missing once it is unloaded
    const engine::Scene* scene_ = nullptr;
    int seenCount_ = 0;
};

}  // namespace game
