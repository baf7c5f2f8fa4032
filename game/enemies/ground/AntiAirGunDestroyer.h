#pragma once
// An anti-aircraft gun emplacement's health and end. Wrecked: the burning-wreck effect at each anchor,
// its bodies handed to the physics and the burnt textures; it goes on aiming and firing. Dead: the
// explosion at each anchor, aiming, damage intake and barrels switched off, removal 4 s later.
#include "game/enemies/ground/EnemyDestroyer.h"

namespace game {

class AntiAirGunDestroyer : public EnemyDestroyer {
    ENGINE_COMPONENT(AntiAirGunDestroyer)
  public:
    static constexpr float kRemovalDelay = 4.0f;

  protected:
    void SetBlame() override;
    void Dead() override;
};

}  // namespace game
