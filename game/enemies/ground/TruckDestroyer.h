#pragma once
// An armed truck's health and end. Wrecked (health below blameHealth): the burning-wreck effect at each
// anchor, the truck stops driving, its bodies are handed to the physics (the wreck can be thrown about)
// and its textures turn to the burnt ones; its guns fire on. Dead: the explosion at each anchor, guns
// and turrets fall silent, and the truck is removed 3 s later.
#include "game/enemies/ground/EnemyDestroyer.h"

namespace game {

class TruckDestroyer : public EnemyDestroyer {
    ENGINE_COMPONENT(TruckDestroyer)
  public:
    static constexpr float kRemovalDelay = 3.0f;

  protected:
    void SetBlame() override;
    void Dead() override;
};

}  // namespace game
