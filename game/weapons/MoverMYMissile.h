#pragma once
// The player's guided missile: steers 2 units above its target (along the target's own up axis), the
// target being the one the launcher had locked at launch or one its seeker finds.
#include "game/weapons/GuidedMover.h"

namespace game {

class MoverMYMissile : public GuidedMover {
    ENGINE_COMPONENT(MoverMYMissile)
  protected:
    engine::Vec3 aimPoint(const engine::SceneObject& target) const override;
};

}  // namespace game
