#pragma once
// A ship's or boat's health and end. Wrecked: the burning-wreck effect at each anchor and the burnt
// textures, and it stops on its route. Dead: explosions that go down with it, the water foam stops,
// guns and turrets fall silent, and it sinks (1.5 units a second, heeling over at 5 degrees a second,
// in scaled time) until it is removed below height -10.
#include "game/enemies/ground/EnemyDestroyer.h"

namespace engine {
class Transform;
}

namespace game {

class ShipDestroyer : public EnemyDestroyer {
    ENGINE_COMPONENT(ShipDestroyer)
  public:
    static constexpr float kSinkSpeed = 1.5f;    // units per second, straight down
    static constexpr float kHeelSpeed = 5.0f;    // degrees per second
    static constexpr float kGoneBelow = -10.0f;  // removed once its height is below this
    static constexpr float kExplosionLifetime = 3.0f;

    // One frame of sinking; true once the vessel is below kGoneBelow.
    static bool sink(engine::Transform& vessel, float dt);

    bool sinking() const { return deadFlag; }

    void start() override;
    void update() override;

  protected:
    void SetBlame() override;
    void Dead() override;

  private:
    bool deadFlag = false;
    engine::Transform* myTransform = nullptr;
};

}  // namespace game
