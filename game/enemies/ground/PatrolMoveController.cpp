/*
 * Moves a vessel along its route by steering, not by following the line between points. start()
 * registers the mover with its route and picks the first target; update() then reads the target's
 * cached position, lets the route advance the index and direction once the point is near, and
 * takes one steer() step.
 */
#include "game/enemies/ground/PatrolMoveController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/enemies/ground/PatrolRoute.h"

namespace game {

ENGINE_DEFINE_COMPONENT(PatrolMoveController, t) {
    t.field("patrolRoute", &PatrolMoveController::patrolRoute);
    t.field("patrolPointRadius", &PatrolMoveController::patrolPointRadius);
    t.field("moveSpeed", &PatrolMoveController::moveSpeed, {-100000, 100000});
    t.field("angularSpeed", &PatrolMoveController::angularSpeed);
}

void PatrolMoveController::steer(engine::Transform& mover, const engine::Vec3& toPoint, float dt,
                                 float angularSpeed, float moveSpeed) {
    const engine::Vec3 d = engine::math::normalized(toPoint);
    // Exactly on the point there is no direction to face, so the heading stays and the mover only
    // goes forward.
    if (d != engine::Vec3(0)) {
        const engine::Quat target = engine::math::lookRotation(d, engine::math::kUp);
        // With angularSpeed 0.3 and a frame of 0.02 s the blend is 0.006, so the heading lags
        // behind the target and the path becomes a curve.
        mover.setRotation(engine::math::nlerp(mover.rotation(), target, dt * angularSpeed));
    }
    mover.setPosition(mover.position() + mover.forward() * (dt * moveSpeed));
}

void PatrolMoveController::start() {
    character = &transform();
    if (!patrolRoute) return;
    engine::SceneObject* parent = object().parent();
    patrolRoute->Register(parent ? *parent : object());
    nextPatrolPoint = patrolRoute->GetClosestPatrolPoint(character->position());
}

void PatrolMoveController::update() {
    PatrolRoute* route = patrolRoute.get();
    if (!route || route->pointCount() == 0 || !character) return;
    engine::Vec3 point;
    if (!route->pointPosition(nextPatrolPoint, point)) {
        if (!reported_)
            engine::Log::warning(engine::str(object().path(), ": patrol point ", nextPatrolPoint,
                                             " of its route is gone; it stops"));
        reported_ = true;
        return;
    }
    // Compared squared, which spares a square root: a radius of 0.5 means d·d below 0.25.
    const engine::Vec3 d = point - character->position();
    // The point is reached: head for the next one from the next frame on; this frame still aims here.
    if (glm::dot(d, d) < patrolPointRadius * patrolPointRadius)
        route->advance(nextPatrolPoint, patrolDirection);
    steer(*character, d, engine::Time::deltaTime(), angularSpeed, moveSpeed);
}

}  // namespace game
