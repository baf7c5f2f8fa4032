/*
 * Two stateless helpers: probe hands the ray to the physics raycast, which writes what it met into
 * hit, and isProjectile compares tags.
 */
#include "game/enemies/air/AirProbes.h"

#include "engine/core/SceneObject.h"

namespace game::air {

bool probe(const engine::SceneObject& self, const engine::Vec3& origin, const engine::Vec3& direction,
           float length, engine::RaycastHit& hit) {
    return engine::Physics::raycastPast(self, origin, direction, hit, length);
}

bool isProjectile(const engine::SceneObject& o) {
    return o.compareTag("bullet") || o.compareTag("missile");
}

}  // namespace game::air
