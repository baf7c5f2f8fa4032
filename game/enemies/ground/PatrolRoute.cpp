#include "game/enemies/ground/PatrolRoute.h"

#include <limits>

#include "engine/core/Fields.h"
#include "game/enemies/ground/PatrolPoint.h"

namespace game {

namespace {

// A newcomer whose way to the nearest point runs this far against the route's direction is already past
// that point.
constexpr float kPastAngle = 120.0f;

}  // namespace

ENGINE_DEFINE_COMPONENT(PatrolRoute, t) {
    t.field("pingPong", &PatrolRoute::pingPong);
    t.field("patrolPoints", &PatrolRoute::patrolPoints);
    t.field("WaypointsColor", &PatrolRoute::WaypointsColor);
    t.field("drawGizmos", &PatrolRoute::drawGizmos);
}

int PatrolRoute::GetClosestPatrolPoint(const engine::Vec3& query) {
    const int count = pointCount();
    if (count == 0) return 0;
    int closest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        PatrolPoint* p = patrolPoints[static_cast<std::size_t>(i)].get();
        if (!p) continue;  // removed while the game ran
        p->refresh();
        const engine::Vec3 d = p->position - query;
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
            best = d2;
            closest = i;
        }
    }
    if (pingPong && closest >= count - 1) return closest;
    const int after = (closest + 1) % count;
    engine::Vec3 here, there;
    if (!pointPosition(closest, here) || !pointPosition(after, there)) return closest;
    // A zero vector on either side gives an angle of 0.
    if (engine::math::angle(there - here, here - query) > kPastAngle) return after;
    return closest;
}

void PatrolRoute::Register(engine::SceneObject& mover) {
    activePatrollers.emplace_back(&mover);
}

void PatrolRoute::UnRegister(engine::SceneObject& mover) {
    for (auto it = activePatrollers.begin(); it != activePatrollers.end(); ++it)
        if (it->get() == &mover) {
            activePatrollers.erase(it);
            return;
        }
}

bool PatrolRoute::pointPosition(int index, engine::Vec3& out) const {
    if (index < 0 || index >= pointCount()) return false;
    const PatrolPoint* p = patrolPoints[static_cast<std::size_t>(index)].get();
    if (!p) return false;
    out = p->position;
    return true;
}

void PatrolRoute::advance(int& next, int& direction) const {
    const int count = pointCount();
    next += direction;
    if (next < 0) {
        next = 1;
        direction = 1;
    }
    if (next >= count) {
        if (pingPong) {
            direction = -1;
            next = count - 2;
        } else {
            next = 0;
        }
    }
    // A ping-pong route of one point has nowhere to turn back to: stay on it.
    if (next < 0 || next >= count) next = 0;
}

}  // namespace game
