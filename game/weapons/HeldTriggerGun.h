#pragma once
// What the trigger-held guns share: the trigger, the shot interval and their own magazine (they do not
// touch the mission's ammunition). While the trigger is held a shot is due every shotInterval seconds;
// a due shot takes a round (unless ammunition is unlimited), launches from the muzzles and plays
// shotSound, while an empty magazine plays emptySound instead.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class HeldTriggerGun : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> bulletpos;  // muzzles 0 and 1 are used
    float shotInterval = 0.175f;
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

  protected:
    // Sends this shot's projectiles off from the muzzles.
    virtual void launch() = 0;

  private:
    void Fire();

    bool isFireing = false;
    float lastShotTime = 0;
};

}  // namespace game
