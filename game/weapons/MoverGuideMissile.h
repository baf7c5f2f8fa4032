#pragma once
// A guided missile fired at the player: takes the helicopter as its target when it is created and
// steers at a point 2 units above and 3 ahead (in world axes) of it. When the lock breaks it stops
// spinning and flies straight on.
#include "game/weapons/GuidedMover.h"

namespace game {

class MoverGuideMissile : public GuidedMover {
    ENGINE_COMPONENT(MoverGuideMissile)
  public:
    void awake() override;

  protected:
    engine::Vec3 aimPoint(const engine::SceneObject& target) const override;
    engine::Vec3 lockDirection(const engine::SceneObject& target) const override;
    void onLockLost() override;
};

}  // namespace game
