#pragma once
// An ordered chain of patrol points that movers (ships, boats, trucks, patrol helicopters) follow. It
// answers which point a newcomer should head for first, and how a mover's target moves on once a point
// is reached: round from the last point to point 0, or back and forth on a ping-pong route.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class PatrolPoint;

class PatrolRoute : public engine::Component {
    ENGINE_COMPONENT(PatrolRoute)
  public:
    // At the last point movers turn back toward point 0 instead of going on to it.
    bool pingPong = false;
    // The route; index 0 is the start.
    std::vector<engine::Ref<PatrolPoint>> patrolPoints;
    // Only for drawing the route while laying it out.
    engine::Vec4 WaypointsColor{1, 0, 0, 1};
    bool drawGizmos = true;

    // Index of the point to head for first from `position`: the nearest point (the lower index on a
    // tie), or the one after it when `position` is already past the nearest along the route. A route
    // without points answers 0. Refreshes every point's cached position.
    int GetClosestPatrolPoint(const engine::Vec3& position);
    // Movers add themselves when they start; the list is kept for tools only.
    void Register(engine::SceneObject& mover);
    void UnRegister(engine::SceneObject& mover);
    const std::vector<engine::Ref<engine::SceneObject>>& patrollers() const { return activePatrollers; }

    int pointCount() const { return static_cast<int>(patrolPoints.size()); }
    // Cached position of point `index`; false when there is no such point or it has been removed.
    bool pointPosition(int index, engine::Vec3& out) const;
    // The target after reaching `next`, moving `direction` (+1 or -1) along the route.
    void advance(int& next, int& direction) const;

  private:
    std::vector<engine::Ref<engine::SceneObject>> activePatrollers;
};

}  // namespace game
