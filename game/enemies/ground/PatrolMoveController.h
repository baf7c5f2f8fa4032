#pragma once
// Drives a ship or boat along its patrol route at a constant speed: it turns smoothly toward the next
// point (pitching too, if the point lies higher or lower), moves along its own forward direction, and
// loops or goes back and forth at the route's end. Frame step, in scaled time. Its destroyer switches
// it off when the vessel is wrecked; it stays switched off.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace game {

class PatrolRoute;

class PatrolMoveController : public engine::Component {
    ENGINE_COMPONENT(PatrolMoveController)
  public:
    engine::Ref<PatrolRoute> patrolRoute;
    float patrolPointRadius = 0.5f;  // a point is reached closer than this (straight line, 3D)
    float moveSpeed = 10;            // units per second along the forward direction
    float angularSpeed = 0.3f;       // per-second blend factor of the turn toward the next point

    // One step along a route, shared by every route follower: turn `mover` toward `toPoint` (world up
    // as up) by the blend factor dt × angularSpeed, then move it dt × moveSpeed along its new forward.
    static void steer(engine::Transform& mover, const engine::Vec3& toPoint, float dt, float angularSpeed,
                      float moveSpeed);

    int nextPoint() const { return nextPatrolPoint; }
    int direction() const { return patrolDirection; }

    void start() override;
    void update() override;

  private:
    engine::Transform* character = nullptr;
    int nextPatrolPoint = 0;
    int patrolDirection = 1;
    bool reported_ = false;  // a lost route point is logged once
};

}  // namespace game
