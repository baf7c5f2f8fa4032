#pragma once
// A trigger-held rocket pod with its own magazine: while the trigger is held it launches a pair of
// missiles from muzzles 0 and 1 every shotInterval seconds, turned as this component's object; the
// missiles' own movers fly them.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace game {

class MissileCS : public engine::Component {
    ENGINE_COMPONENT(MissileCS)
  public:
    engine::TemplateRef missileObj;
    std::vector<engine::Ref<engine::SceneObject>> bulletpos;  // muzzles 0 and 1 are used
    float shotInterval = 0.175f;
    bool unlimitedAmmo = false;
    int bulletCapacity = 40;
    int bulletCount = 40;
    engine::ClipPtr shotSound;
    engine::ClipPtr emptySound;
    engine::ClipPtr reloadSound;

    void SetTriggerState(bool fire);
    void Reload();

    void fixedUpdate() override;

  private:
    void Fire();

    bool isFireing = false;
    float lastShotTime = 0;
};

}  // namespace game
