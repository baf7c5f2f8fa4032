#pragma once
// A trigger-held gun with its own magazine (it does not touch the mission's ammunition): while the
// trigger is held it fires a pair of bullets from muzzles 0 and 1 every shotInterval seconds, slightly
// scattered, pushed along its own forward axis. Meant for on-screen buttons set up in a scene.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace game {

class BulletCS : public engine::Component {
    ENGINE_COMPONENT(BulletCS)
  public:
    engine::TemplateRef bullet;
    std::vector<engine::Ref<engine::SceneObject>> bulletpos;  // muzzles 0 and 1 are used
    float shotInterval = 0.175f;
    float spread = 0;
    float forceShoot = 300;
    bool unlimitedAmmo = false;
    int bulletCapacity = 40;
    int bulletCount = 40;
    engine::ClipPtr shotSound;
    engine::ClipPtr emptySound;
    engine::ClipPtr reloadSound;

    // Holds (true) or releases (false) the trigger; pulling it fires at once.
    void SetTriggerState(bool fire);
    // Refills the magazine.
    void Reload();

    void fixedUpdate() override;

  private:
    void Fire();

    bool isFireing = false;
    float lastShotTime = 0;
};

}  // namespace game
