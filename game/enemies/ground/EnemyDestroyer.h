#pragma once
// The shape that the trucks', guns' and ships' destroyers share. Damage arrives only as "SetDamage":
// health falls, the wreck stage runs once when health first drops strictly below blameHealth, the death
// step runs once when health first reaches 0 or less (and the mission has one enemy fewer), and the
// health bar follows every hit, also after death. Each member says what its wreck stage and death do.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class enemyHealthBar;

class EnemyDestroyer : public engine::Component {
    ENGINE_COMPONENT(EnemyDestroyer)
  public:
    float health = 100;  // its value at the creation step is also the bar's maximum
    float blameHealth = 20;
    std::vector<engine::Ref<engine::SceneObject>> blamePos;  // where wreck and death effects appear
    engine::TemplateRef blameParticle;                       // the burning wreck's smoke or fire
    engine::TemplateRef destroyParticle;                     // the explosion; may be empty
    std::vector<engine::Ref<engine::MeshRenderer>> beChangedRenderer;
    std::vector<std::string> destroyedTexture;              // index-parallel to beChangedRenderer
    std::vector<engine::Ref<engine::SceneObject>> sBullet;  // barrels carrying a ShootBullet
    std::vector<engine::Ref<engine::SceneObject>> turret;   // turrets carrying a RotateTurret

    void SetDamage(int damage);

    bool wrecked() const { return blameFlag; }
    bool dead() const { return dead_; }

    void start() override;

  protected:
    virtual void SetBlame() {}
    virtual void Dead() {}

    // Copies `effect` at every anchor point's world position, aligned with the world axes; under
    // `parent` and removed after `lifetime` seconds when those are given.
    void spawnAtAnchors(const engine::TemplateRef& effect, engine::SceneObject* parent = nullptr,
                        float lifetime = 0) const;
    // The wreck's textures replace the renderers' main textures.
    void showWreckTextures() const;
    void stopShooters() const;
    void stopTurrets() const;

  private:
    engine::Ref<enemyHealthBar> bar_;
    bool blameFlag = false;
    bool dead_ = false;
};

}  // namespace game
