// Patrol routes and the movers that follow them: the first point a newcomer heads for, the order in
// which looping and ping-pong routes are driven, and what a mover does when its route breaks; and the
// follower that sits on the helicopter, turning slowly.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/enemies/ground/FollowTargetPatrol.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::PatrolMoveController;

class PatrolTest : public groundtest::GroundScene {
  protected:
    // A square of side 40 in the ground plane: 0 (0,0,0), 1 (0,0,40), 2 (40,0,40), 3 (40,0,0).
    const std::vector<Vec3> square{{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}};

    // The heading matters as much as the place, because a mover drives the way it faces and only
    // gradually turns toward its point. The route is set before the first frame, so the mover can
    // choose its first point from where it is placed.
    PatrolMoveController& mover(game::PatrolRoute& r, const Vec3& at, const Vec3& facing = {0, 0, 1}) {
        SceneObject& o = place("Boat", at);
        o.transform().lookAt(at + facing);
        auto* m = o.addComponent<PatrolMoveController>();
        m->patrolRoute = &r;
        return *m;
    }
    // The targets a mover heads for, in order, over `n` frames (each change once).
    std::vector<int> targets(PatrolMoveController& m, int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            frame();
            if (seen.empty() || seen.back() != m.nextPoint()) seen.push_back(m.nextPoint());
        }
        return seen;
    }
};

TEST_F(PatrolTest, ClosestPointLookupSkipsAPointTheQueryIsAlreadyPast) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        bool pingPong;
        Vec3 query;
        int expected;
    };
    // The rows fit the angle at the query between the nearest point and the one after it, with
    // more than 120 degrees meaning past. From (38, 0, 30) points 2 and 3 lie about 165 degrees
    // apart, so 3 is returned; from (30, 0, 42) they lie about 65 apart, so 2 stays.
    const std::vector<Case> cases{
        {"nearest is point 2, but past it toward 3", square, false, {38, 0, 30}, 3},
        {"nearest is point 2, still before it", square, false, {30, 0, 42}, 2},
        {"loop: nearest the last point and past it", square, false, {30, 0, -2}, 0},
        {"ping-pong: the last point, whatever the direction", square, true, {30, 0, -2}, 3},
        {"a tie goes to the lower index",
         {{0, 0, 10}, {50, 0, 50}, {0, 0, -10}, {-50, 0, -50}},
         false,
         {0, 0, 0},
         0},
        {"standing on a point counts as no more than 120 degrees", square, false, {0, 0, 40}, 1},
        {"a route without points", {}, false, {5, 0, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::PatrolRoute& r = route(c.points, c.pingPong);
        EXPECT_EQ(r.GetClosestPatrolPoint(c.query), c.expected);
        scene().destroy(&r.object());
        frame();
    }
}

TEST_F(PatrolTest, LookupReadsPointsWhereTheyAreNowAndMoversSteerAtTheCachedPosition) {
    game::PatrolRoute& r = route({{0, 0, 0}, {0, 0, 100}});
    frame();
    game::PatrolPoint& far = *r.patrolPoints[1];
    far.transform().setPosition(Vec3(0, 0, 10));
    EXPECT_EQ(far.position, Vec3(0, 0, 100));  // not followed until the route is asked again
    // Called for its side effect: the lookup refreshes the cached position, and the index it
    // returns does not matter here.
    r.GetClosestPatrolPoint(Vec3(0, 0, 9));
    EXPECT_EQ(far.position, Vec3(0, 0, 10));
}

TEST_F(PatrolTest, LoopingAndPingPongRoutesAreDrivenInTheirOrder) {
    struct Case {
        bool pingPong;
        std::vector<int> order;
    };
    for (const Case& c : {Case{false, {0, 1, 2, 3, 0, 1, 2}}, Case{true, {0, 1, 2, 3, 2, 1, 0, 1}}}) {
        SCOPED_TRACE(c.pingPong ? "ping-pong" : "loop");
        game::PatrolRoute& r = route(square, c.pingPong);
        // Starts 5 units short of point 0 and facing it, so 0 is the first target in both orders.
        PatrolMoveController& m = mover(r, Vec3(0, 0, -5));
        m.angularSpeed = 30;  // turns fast enough to meet every point's radius
        m.patrolPointRadius = 1;
        // 30 s at 10 units a second cover about 300 units. The longer expected order, ping-pong,
        // needs about 5 + 6 * 40 = 245 before its last change, which leaves room for the curves.
        std::vector<int> seen = targets(m, 60 * 30);
        // Later targets are cut off, but a list that is too short stays short and fails the
        // comparison.
        seen.resize(std::min(seen.size(), c.order.size()));
        EXPECT_EQ(seen, c.order);
        scene().destroy(&r.object());
        scene().destroy(&m.object());
        frame();
    }
}

TEST_F(PatrolTest, MoverAdvancesAtItsSpeedAndTurnsGraduallyInScaledTime) {
    // This one heads straight for its point, so its distance is a pure measure of speed; the other
    // has to turn, so its yaw is checked instead.
    PatrolMoveController& ahead = mover(route({{0, 0, 100}, {0, 0, 200}}, false, "Ahead"), Vec3(0, 0, 0));
    game::PatrolRoute& r = route({{100, 0, 0}, {100, 0, 100}});
    PatrolMoveController& m = mover(r, Vec3(0, 0, 0));  // facing +z, the point lies to the right
    frames(60);
    EXPECT_NEAR(ahead.transform().position().z, 10.0f, 1e-3f);  // 10 units a second
    const engine::Transform& t = m.transform();
    const float yaw = t.eulerAngles().y;
    EXPECT_GT(yaw, 5.0f);   // turning right...
    EXPECT_LT(yaw, 45.0f);  // ...but only by a blend of 0.3 a second

    engine::Time::setTimeScale(0);
    const Vec3 before = t.position();
    frames(30);
    EXPECT_EQ(t.position(), before);
}

TEST_F(PatrolTest, MoverRegistersItsParentAndStopsWhenItsPointIsGone) {
    game::PatrolRoute& r = route(square);
    SceneObject& ship = place("Ship", Vec3(0, 0, -10));
    SceneObject& hull = place("Hull", Vec3(0, 0, -10), &ship);
    auto* m = hull.addComponent<PatrolMoveController>();
    m->patrolRoute = &r;
    frame();
    ASSERT_EQ(r.patrollers().size(), 1u);
    // The route is told of the parent, not of the hull that carries the mover.
    EXPECT_EQ(r.patrollers()[0].get(), &ship);

    int warnings = 0;
    // The sink is global and holds a reference to the local counter, so it has to be replaced
    // again before the test returns.
    engine::Log::setSink(
        [&](engine::LogLevel l, const std::string&) { warnings += l == engine::LogLevel::Warning; });
    scene().destroy(&r.patrolPoints[0]->object());
    frame();
    const Vec3 stopped = hull.transform().position();
    frames(30);
    engine::Log::setSink({});
    EXPECT_EQ(hull.transform().position(), stopped);
    // One warning over 31 frames: the loss is reported once, not every frame.
    EXPECT_EQ(warnings, 1);
}

// Built without mover(), which always sets a route.
TEST_F(PatrolTest, MoverWithoutARouteStandsStill) {
    SceneObject& o = place("Boat", Vec3(3, 0, 3));
    o.addComponent<PatrolMoveController>();
    frames(10);
    EXPECT_EQ(o.transform().position(), Vec3(3, 0, 3));
}

// The follower sits on "Player" from its first frame and turns about its own up axis (here tilted by
// 30 degrees) at its rate in game time; frozen time holds it, and once the helicopter is gone it stays.
TEST_F(PatrolTest, FollowerSitsOnTheHelicopterAndTurnsAboutItsOwnUpAxis) {
    SceneObject& heli = helicopter(Vec3(10, 50, -20));
    SceneObject& o = place("Follower", Vec3(0, 0, 0));
    o.transform().setEulerAngles(Vec3(30, 0, 0));
    const Vec3 up = o.transform().up();
    const engine::Quat start = o.transform().rotation();
    auto* f = o.addComponent<game::FollowTargetPatrol>();
    f->rotateSpeed = 45;
    SceneObject& slow = place("Slow", Vec3(0, 0, 0));
    slow.addComponent<game::FollowTargetPatrol>();  // the default rate: a degree a second

    frames(120);  // two seconds: 90 degrees
    EXPECT_EQ(o.transform().position(), heli.transform().position());
    const engine::Quat turned = start * engine::math::euler(Vec3(0, 90, 0));
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), turned)), 1.0f, 1e-4f);
    EXPECT_LT(glm::length(o.transform().up() - up), 1e-4f);
    EXPECT_NEAR(slow.transform().eulerAngles().y, 2.0f, 1e-3f);

    heli.transform().setPosition(Vec3(-40, 60, 5));
    frame();
    EXPECT_EQ(o.transform().position(), Vec3(-40, 60, 5));

    engine::Time::setTimeScale(0);
    const engine::Quat frozen = o.transform().rotation();
    frames(30);
    EXPECT_EQ(o.transform().rotation(), frozen);
    engine::Time::setTimeScale(1);

    scene().destroy(&heli);
    frame();
    const Vec3 at = o.transform().position();
    const engine::Quat still = o.transform().rotation();
    frames(30);
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_EQ(o.transform().rotation(), still);
}

// A follower named in a scene file takes the object it is given in place of "Player".
TEST_F(PatrolTest, FollowerNamedInASceneFileFollowsTheObjectItIsGiven) {
    engine::registerEngineComponents();
    game::registerGameComponents();
    engine::SceneLoader loader(std::filesystem::path(ROTOR_TEST_FIXTURES) / ".." / ".." / "content");
    auto loaded = loader.loadText(R"({"name": "follow", "objects": [
        {"name": "Player", "position": [0, 50, 0]},
        {"name": "Escort", "position": [100, 20, 0]},
        {"name": "Ring", "components": [{"type": "FollowTargetPatrol", "player": "Escort", "rotateSpeed": 6}]}]})",
                                  "scenes/follow.json");
    ASSERT_NE(loaded, nullptr) << (loader.lastErrors().empty() ? "" : loader.lastErrors()[0]);
    engine.setScene(std::move(loaded));
    frames(30);
    const SceneObject* ring = scene().find("Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->transform().position(), Vec3(100, 20, 0));
    EXPECT_NEAR(ring->transform().eulerAngles().y, 3.0f, 1e-3f);
    engine.setScene(std::make_unique<engine::Scene>());  // before the loader it was built with goes
}

}  // namespace
