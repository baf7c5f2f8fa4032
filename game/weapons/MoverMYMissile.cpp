/*
 * Overrides the aim point alone; an upside-down target at height 50 is aimed at from below, at 48.
 */
#include "game/weapons/MoverMYMissile.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(MoverMYMissile, t) {
    t.inherit<GuidedMover>();
}

engine::Vec3 MoverMYMissile::aimPoint(const engine::SceneObject& target) const {
    return target.transform().position() + 2.0f * target.transform().up();
}

}  // namespace game
