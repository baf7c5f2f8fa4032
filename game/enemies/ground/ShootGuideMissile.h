#pragma once
// Launches a guided missile from `shootPos` every `shootInterval` seconds of game time while its owner
// (an attack helicopter) allows it through `shootable`. The missile's own components fly it; the
// player's hit handling knows its copies by name. Frame step; nothing is launched while time stands.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class ShootGuideMissile : public engine::Component {
    ENGINE_COMPONENT(ShootGuideMissile)
  public:
    engine::Ref<engine::SceneObject> shootPos;  // each missile starts at its position and rotation
    engine::TemplateRef missile;
    bool shootable = false;   // set and cleared by the owner
    float shootInterval = 3;  // a launch needs strictly more than this since the last one

    float lastShot() const { return lastShootTime; }

    void update() override;

  private:
    float lastShootTime = 0;
};

}  // namespace game
