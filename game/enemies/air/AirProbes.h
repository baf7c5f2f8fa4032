#pragma once
// Ray probes of the enemy aircraft. An aircraft looks for obstacles from its own position, so its own
// colliders are never what a probe reports; projectiles ("bullet", "missile") are told apart by tag.
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class SceneObject;
}

namespace game::air {

// The first thing along the ray within `length`, leaving out the colliders of `self` and its children.
bool probe(const engine::SceneObject& self, const engine::Vec3& origin, const engine::Vec3& direction,
           float length, engine::RaycastHit& hit);

// Projectiles pass through the probes' reasoning: they are no obstacle.
bool isProjectile(const engine::SceneObject& o);

}  // namespace game::air
