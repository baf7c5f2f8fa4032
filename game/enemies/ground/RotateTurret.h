#pragma once
// A turret of a ship or truck: while the helicopter is within range (by `kind`) it swings about its own
// up axis toward it, closing 8 × Δt of the remaining angle each frame; out of range it holds its pose.
// Firing is the barrels' own business. Frame step, in scaled time.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class RotateTurret : public engine::Component {
    ENGINE_COMPONENT(RotateTurret)
  public:
    // Share of the remaining angle closed per second.
    static constexpr float kTurnRate = 8.0f;

    engine::Ref<engine::SceneObject> player;  // "Player" when left empty
    int kind = 0;  // 0: destroyer range (200), 1: boat range (150); others never turn

    float range() const { return shootableDistance; }

    void start() override;
    void update() override;

  private:
    float shootableDistance = 0;
};

}  // namespace game
