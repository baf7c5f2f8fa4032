/*
 * Each frame measures the distance to the target, then decides between waiting, patrolling and
 * enabling the attack component. On patrol the route object supplies the point positions and is
 * handed the index and direction kept here, so helicopters sharing a route can each be at a
 * different point. Without a target or a route that has points, update does nothing, not even the
 * hand-over.
 */
#include "game/enemies/air/HelicopterBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/enemies/air/HelicopterBehaviourF.h"
#include "game/enemies/ground/PatrolRoute.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;

ENGINE_DEFINE_COMPONENT(HelicopterBehaviour, t) {
    t.field("Target", &HelicopterBehaviour::Target);
    t.field("patrolRoute", &HelicopterBehaviour::patrolRoute);
    t.field("patrolPointRadius", &HelicopterBehaviour::patrolPointRadius);
    t.field("moveSpeed", &HelicopterBehaviour::moveSpeed);
    t.field("angularSpeed", &HelicopterBehaviour::angularSpeed);
}

void HelicopterBehaviour::awake() {
    character = &transform();
    attack = object().getComponent<HelicopterBehaviourF>();
}

void HelicopterBehaviour::start() {
    // The route lists the helicopter as a whole: the object that holds its body.
    if (PatrolRoute* route = patrolRoute.get()) {
        engine::SceneObject* parent = object().parent();
        route->Register(parent ? *parent : object());
    }
    if (!Target) Target = scene().find("Player");
}

void HelicopterBehaviour::update() {
    PatrolRoute* route = patrolRoute.get();
    if (!route || route->pointCount() == 0 || !Target) return;
    const Vec3 pos = character->position();
    // The distance includes height: 240 units away on the level and 180 above gives exactly 300,
    // which is still patrol.
    const float d = math::distance(pos, Target->transform().position());
    if (d > kPatrolRange) return;  // waits where it is
    if (d < kEngageRange) {
        // Hand-over; this frame's patrol move still happens.
        if (HelicopterBehaviourF* a = attack.get()) a->setEnabled(true);
        setEnabled(false);
    }

    Vec3 p;
    if (!route->pointPosition(nextPatrolPoint, p)) return;
    const Vec3 delta = p - pos;
    // Compares squares to spare the root: a radius of 0.5 means a squared distance below 0.25.
    if (glm::dot(delta, delta) < patrolPointRadius * patrolPointRadius)
        route->advance(nextPatrolPoint, patrolDirection);

    // Toward the point of this frame, even when it has just been reached.
    const float dt = engine::Time::deltaTime();
    character->setRotation(math::nlerp(
        character->rotation(), math::lookRotation(math::normalized(delta), math::kUp), angularSpeed * dt));
    character->translate(character->forward() * (moveSpeed * dt));
}

}  // namespace game
