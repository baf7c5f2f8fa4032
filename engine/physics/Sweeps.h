#pragma once
// What moves fast: the projectiles, which the engine flies outside Bullet's world, and the sweep along a fast
// body's path, so that neither passes through something thin unseen. Both stop where they first meet
// something and hand back that contact and the triggers they crossed on the way.
#include "engine/physics/BulletInternal.h"
#include "engine/physics/MoverGrid.h"

namespace engine {

// A projectile's shape and settings (what syncBody does for the bodies in Bullet's world).
void syncProjectile(RigidBody* b);

// The paths of this step's sweepers (PhysicsWorld::Impl::sweepers) against the world and, in their own
// motion, the bodies that moved (`grid`; `maxMove` is the longest move of the step).
void sweepFastBodies(PhysicsWorld::Impl& I, float maxMove, MoverGrid& grid, ContactPairs& swept,
                     TriggerPairs& sweptTriggers);

// Every projectile's step: its settings, its flight, and its path against the world.
void stepProjectiles(PhysicsWorld::Impl& I, float dt, float maxMove, MoverGrid& grid, ContactPairs& swept,
                     TriggerPairs& sweptTriggers);

}  // namespace engine
