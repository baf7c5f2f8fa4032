#pragma once
// A plain Bullet world that follows the game's physics world in lockstep: the same shapes, poses,
// velocities and sleep states, with Bullet's own collision filter (still and kinematic objects do not
// pair) and Bullet's own continuous collision for the projectiles the game sweeps itself. Stepping it
// after each game step gives what stock Bullet costs for the same physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
class PhysicsWorld;
}

namespace bench {

class TwinWorld {
  public:
    TwinWorld();
    ~TwinWorld();
    // Brings the twin to the game world's present state (not timed: the copying is the bench's own).
    void follow(engine::PhysicsWorld& game);
    // One step of the twin, as the game steps its world.
    void step(float dt);
    // Asks the twin the queries the game asked since the last call (Bullet's own ray and contact tests).
    void ask(const std::vector<engine::PhysicsWorld::Query>& queries);
    int objects() const { return world_.getNumCollisionObjects(); }

  private:
    struct Twin {
        std::unique_ptr<btCollisionObject> object;
        unsigned seen = 0;
    };
    Twin& twinOf(const btCollisionObject* game, const btCollisionShape* shape, bool projectile);
    void copyState(const btCollisionObject& from, Twin& to);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::unordered_map<const btCollisionObject*, Twin> twins_;
    unsigned generation_ = 0;
};

}  // namespace bench
