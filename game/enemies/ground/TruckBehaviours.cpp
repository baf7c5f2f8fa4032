/*
 * Moves a truck from point to point of a shared route and keeps its dust in step with the driving.
 * start finds the player and dust, registers with the route and picks the closest point as the
 * first target. Each update then passes its gates in order, distance before obstacle, and only a
 * frame that clears both turns the dust on and steers. The route advances the target index and
 * direction, which the truck itself holds.
 */
#include "game/enemies/ground/TruckBehaviours.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/PatrolRoute.h"

namespace game {

ENGINE_DEFINE_COMPONENT(TruckBehaviours, t) {
    t.field("player", &TruckBehaviours::player);
    t.field("dustTrans", &TruckBehaviours::dustTrans);
    t.field("patrolRoute", &TruckBehaviours::patrolRoute);
    t.field("patrolPointRadius", &TruckBehaviours::patrolPointRadius);
    t.field("moveSpeed", &TruckBehaviours::moveSpeed);
    t.field("angularSpeed", &TruckBehaviours::angularSpeed);
    t.field("moveMode", &TruckBehaviours::moveMode);
}

void TruckBehaviours::start() {
    character = &transform();
    if (!player) player = scene().find("Player");
    if (!dustTrans)
        for (engine::SceneObject* child : object().children())
            if (child->alive() && child->name() == "TireDust") {
                dustTrans = child;
                break;
            }
    if (dustTrans) {
        dustRenderer_ = dustTrans->getComponent<engine::MeshRenderer>();
        dustEmitter_ = dustTrans->getComponent<engine::ParticleEmitter>();
    }
    if (patrolRoute) {
        engine::SceneObject* parent = object().parent();
        // A truck with a parent is registered by that parent, one without by itself.
        patrolRoute->Register(parent ? *parent : object());
        nextPatrolPoint = patrolRoute->GetClosestPatrolPoint(character->position());
    }
}

bool TruckBehaviours::dustOn() const {
    // The renderer is the switch; a dust object without one goes by its emitter.
    if (dustRenderer_) return dustRenderer_->enabled();
    return dustEmitter_ && dustEmitter_->emit;
}

void TruckBehaviours::setDust(bool on) {
    if (dustRenderer_) dustRenderer_->setEnabled(on);
    if (dustEmitter_) dustEmitter_->emit = on;
}

void TruckBehaviours::update() {
    PatrolRoute* route = patrolRoute.get();
    if (!route || route->pointCount() == 0 || !player || !character) return;
    const engine::Vec3 here = character->position();
    if (engine::math::distance(player->transform().position(), here) > kActivationDistance) {
        // Tested first so that the dust is switched only on a change, not in each waiting frame.
        if (dustTrans && dustOn()) setDust(false);
        return;
    }
    // The ray starts inside the truck's own box, which never stops it: cast past the truck.
    engine::RaycastHit ahead;
    if (moveMode &&
        engine::Physics::raycastPast(character->object(), here + character->up() * kObstacleRayHeight,
                                     character->forward(), ahead, kObstacleRayLength))
        return;  // something ahead: wait, dust as it was
    if (dustTrans && !dustOn()) setDust(true);

    engine::Vec3 point;
    if (!route->pointPosition(nextPatrolPoint, point)) {
        // The index is left as it is, so the truck stays stopped while the point is missing; the
        // flag keeps the warning from repeating every frame.
        if (!reported_)
            engine::Log::warning(engine::str(object().path(), ": patrol point ", nextPatrolPoint,
                                             " of its route is gone; it stops"));
        reported_ = true;
        return;
    }
    const engine::Vec3 d = point - here;
    // Compares squares to spare a root: radius 0.5 means a squared distance below 0.25. The offset
    // was taken before the advance, so this frame still steers at the point just reached and the
    // next one turns to the new target.
    if (glm::dot(d, d) < patrolPointRadius * patrolPointRadius)
        route->advance(nextPatrolPoint, patrolDirection);
    PatrolMoveController::steer(*character, d, engine::Time::deltaTime(), angularSpeed, moveSpeed);
}

}  // namespace game
