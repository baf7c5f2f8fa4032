#pragma once
// Health of a small enemy vessel that reads the player's shots straight from its own collisions (only
// objects tagged "Bullet" count: a rocket takes 20, a bullet 15, anything else nothing). When its health
// is gone it explodes once, stops its route, turrets and guns, and sinks like a dead ship until it is
// removed. It does not count toward the mission's enemies.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class ManageHealth : public engine::Component {
    ENGINE_COMPONENT(ManageHealth)
  public:
    static constexpr float kExplosionLifetime = 3.0f;

    int enemykind = 0;  // 1: boat (10), 0: larger vessel (20), others start at 0
    engine::TemplateRef explosionEffect;
    std::vector<engine::Ref<engine::SceneObject>> explosionPos;

    float currentHealth() const { return health; }
    bool sinking() const { return deadFlag; }

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;

  private:
    void Dead();

    float health = 0;
    bool deadFlag = false;
    engine::Transform* myTransform = nullptr;
};

}  // namespace game
