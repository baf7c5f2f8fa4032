#pragma once
// The enemies that count toward the mission's total: those whose death lowers Level_Manager::enemyCount
// (aircraft with a DamageManager; trucks, guns, ships and soldiers with their destroyer). The pilot bot
// and the radar keep one list each. It is gathered from the scene when the scene is new to it and again
// whenever the enemy count changes (an enemy died, or the count was loaded), never walked every frame;
// an enemy that has died or is gone drops out at that point.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Component;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

enum class EnemyKind { Aircraft, Ship, Gun, Truck, Soldier };

struct CountedEnemy {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Component> life;  // the component whose death lowers the count
    EnemyKind kind = EnemyKind::Truck;

    bool flies() const { return kind == EnemyKind::Aircraft; }
    engine::Vec3 position() const;
};

class CountedEnemies {
  public:
    // Brings the list up to date for `scene`; cheap when the scene and the enemy count are unchanged.
    void refresh(engine::Scene& scene);
    const std::vector<CountedEnemy>& list() const { return enemies_; }
    // Gathers again at the next refresh.
    void invalidate() { anchor_.reset(); }

    // The kind of enemy a component of that class makes its object, if it is one that counts.
    static std::optional<EnemyKind> kindOf(const std::string& typeName);
    // Not yet dead: an aircraft whose death path has not run, a destroyer with health left.
    static bool alive(const engine::Component& life);
    // What is left of it: its health or hit points (0 when it has neither).
    static float health(const engine::Component& life);
    // Every living counted enemy of a scene, walking all of it (tools and tests, not per frame).
    static std::vector<CountedEnemy> gather(const engine::Scene& scene);

  private:
    std::vector<CountedEnemy> enemies_;
    engine::Ref<engine::SceneObject> anchor_;  // a root of the scene gathered; missing once it is unloaded
    const engine::Scene* scene_ = nullptr;
    int seenCount_ = 0;
};

}  // namespace game
