#include "game/enemies/air/AirProbes.h"

#include "engine/core/SceneObject.h"

namespace game::air {

namespace {
bool own(const engine::SceneObject& self, const engine::RaycastHit& h) {
    return h.object && self.isAncestorOf(*h.object);
}
}  // namespace

bool probe(const engine::SceneObject& self, const engine::Vec3& origin, const engine::Vec3& direction,
           float length, engine::RaycastHit& hit) {
    // The nearest hit is almost always something else; only when it is the aircraft itself are all
    // hits along the ray needed.
    if (!engine::Physics::raycast(origin, direction, hit, length)) return false;
    if (!own(self, hit)) return true;
    for (const engine::RaycastHit& h : engine::Physics::raycastAll(origin, direction, length)) {
        if (own(self, h)) continue;
        hit = h;
        return true;
    }
    return false;
}

bool isProjectile(const engine::SceneObject& o) {
    return o.compareTag("bullet") || o.compareTag("missile");
}

}  // namespace game::air
