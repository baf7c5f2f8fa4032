// Attack helicopters, patrol helicopters and drone propellers on tiny scenes: keeping away from the
// player's altitude, the probes and what they ignore, the attack run and its break-off, the turn that
// always goes right, avoidance over ground, patrolling a route, the 300 and 600 thresholds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/enemies/air/DronePropellerRotate.h"
#include "game/enemies/air/HelicopterBehaviour.h"
#include "game/enemies/air/HelicopterBehaviourF.h"
#include "game/enemies/ground/ShootGuideMissile.h"
#include "tests/game/enemies/air/AirScene.h"

namespace {

using airtest::SceneObject;
using airtest::Vec3;
using State = game::HelicopterBehaviourF::HeliState;

// Checks helicopter behaviour by placing a few boxes and a player, running a set number of frames,
// then reading state, position and the missiles' shootable flag. Attack tests use
// HelicopterBehaviourF alone, starting in a chosen state. Patrol tests put HelicopterBehaviour on
// the same object with the attack behaviour disabled, and the distance to the player decides which
// of the two is enabled. Tables of cases clear the scene before each case, so pointers from one
// case must not be used in the next. Expected distances come from speed times frames at 60 a
// second.
class HelicopterTest : public airtest::AirScene {
  protected:
    struct Heli {
        SceneObject* object;
        game::HelicopterBehaviourF* attack;
        game::ShootGuideMissile* missiles;
    };
    Heli heli(const Vec3& pos, State state = State::Attack) {
        SceneObject& o = box("HelicopterEnemy", pos, Vec3(2));
        auto* missiles = o.addComponent<game::ShootGuideMissile>();
        auto* attack = o.addComponent<game::HelicopterBehaviourF>();
        attack->heliState = state;
        return {&o, attack, missiles};
    }
    // Not folded into a signed angle, so a right turn of 250 degrees reads 250 and not -110.
    static float yaw(const SceneObject& o) { return o.transform().eulerAngles().y; }
};

TEST_F(HelicopterTest, DriftsAwayFromThePlayersAltitudeOnlyWithinTwentyUnits) {
    struct Case {
        float above;  // the helicopter's height over the player
        float moved;  // in one frame
    };
    // The drift is 3 units a second, 0.05 in one frame: up when the helicopter is higher, down
    // when it is lower. Equal height and a gap of exactly 20 both give no movement.
    for (const Case c : {Case{0, 0}, Case{19.9f, 3 / 60.f}, Case{10, 3 / 60.f}, Case{-19.9f, -3 / 60.f},
                         Case{20, 0}, Case{-20, 0}, Case{35, 0}}) {
        SCOPED_TRACE(c.above);
        scene().clear();
        player(Vec3(0, 100, 300));
        Heli h = heli(Vec3(0, 100 + c.above, 0));
        frame();
        EXPECT_NEAR(h.object->transform().position().y - (100 + c.above), c.moved, 1e-4f);
    }
}

TEST_F(HelicopterTest, ProbesAvoidObstaclesButNeverProjectiles) {
    struct Case {
        const char* what;
        Vec3 at, size;
        const char* tag;
        State after;
    };
    // The forward boxes sit 30 ahead on the helicopter's own height and the lower ones 20 beneath
    // it, so the outcome turns on what the probe meets. The player's tag counts as an obstacle
    // too.
    for (const Case c : {Case{"player ahead", Vec3(0, 100, 30), Vec3(3, 2.5f, 10), "Player", State::Avoid},
                         Case{"bullet ahead", Vec3(0, 100, 30), Vec3(1), "bullet", State::Attack},
                         Case{"missile below", Vec3(0, 80, 0), Vec3(1), "missile", State::Attack},
                         Case{"ground below", Vec3(0, 80, 0), Vec3(100, 1, 100), "Terrain", State::Avoid}}) {
        SCOPED_TRACE(c.what);
        scene().clear();
        // 40 units lower than the helicopter: off the forward probe's line and outside the 20-unit
        // altitude drift.
        player(Vec3(0, 60, 300));
        box("thing", c.at, c.size, c.tag);
        Heli h = heli(Vec3(0, 100, 0));
        // Set beforehand so the check below proves that the frame switched it off. It goes off
        // even when the state stays Attack.
        h.missiles->shootable = true;
        frame();
        EXPECT_EQ(h.attack->heliState, c.after);
        EXPECT_FALSE(h.missiles->shootable);
        const Vec3 p = h.object->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.z, 0);  // no horizontal move in a frame a probe hits
    }
}

TEST_F(HelicopterTest, AttackRunClosesInWithMissilesOnAndBreaksOffTooCloseOrOffTheNose) {
    struct Case {
        const char* what;
        Vec3 player;
        State after;
        bool missiles, moved;
    };
    // 14 ahead breaks off although the straight-line distance, with 40 units of height, is about
    // 42. The last case uses the sine and cosine of 61 degrees, which puts the player at x 174.9,
    // z 97, still 200 away on the flat.
    for (const Case c :
         {Case{"ahead", Vec3(0, 60, 200), State::Attack, true, true},
          Case{"14 ahead, far below", Vec3(0, 60, 14), State::Idle, false, false},
          Case{"behind", Vec3(0, 60, -200), State::Idle, false, false},
          Case{"61 degrees off", Vec3(200 * 0.8746f, 60, 200 * 0.4848f), State::Idle, false, false}}) {
        SCOPED_TRACE(c.what);
        scene().clear();
        player(c.player);
        Heli h = heli(Vec3(0, 100, 0));
        frame();
        EXPECT_EQ(h.attack->heliState, c.after);
        EXPECT_EQ(h.missiles->shootable, c.missiles);
        EXPECT_EQ(h.object->transform().position().z > 0, c.moved);
    }
}

TEST_F(HelicopterTest, TurnAlwaysSwingsRightUntilThePlayerIsAhead) {
    player(Vec3(-300, 60, 0));  // a quarter turn to the left, three quarters to the right
    Heli h = heli(Vec3(0, 100, 0), State::Turn);
    frames(60);
    // One second at 50 degrees a second. A swing to the left would read about 310 here.
    EXPECT_NEAR(yaw(*h.object), 50, 1);
    EXPECT_EQ(h.attack->heliState, State::Turn);
    // The whole run is 330 frames, 5.5 s, while 250 degrees take 5 s. The spare half second also
    // shows that the yaw stays near 250 once the state is Attack.
    frames(60 * 4 + 30);  // 250 degrees right in all, less the last 20
    EXPECT_EQ(h.attack->heliState, State::Attack);
    EXPECT_NEAR(yaw(*h.object), 250, 3);
}

TEST_F(HelicopterTest, AvoidClimbsOverGroundAndHoldsThreeSecondsPlusTurnTimeAfterIt) {
    // 180 units above the helicopter, so the altitude drift stays out of it and a rise in height
    // means a climb.
    player(Vec3(0, 200, 300));
    box("ground", Vec3(0, 0, 0), Vec3(2000, 1, 2000), "Terrain");
    Heli h = heli(Vec3(0, 20, 0), State::Avoid);
    frames(30);
    EXPECT_NEAR(h.object->transform().position().y, 22.5f, 0.1f);  // 5 units a second, straight up
    EXPECT_NEAR(h.object->transform().position().z, 0, 1e-4f);
    // Once clear of the ground it flies on, still avoiding, until 3 s + turnTime after the last climb.
    float y = h.object->transform().position().y;
    float lastClimb = engine::Time::time();
    // The 30 s limit ends the loop if the helicopter stays in Avoid, and the time check below then
    // fails instead of the test hanging.
    while (h.attack->heliState == State::Avoid && engine::Time::time() < 30) {
        frame();
        const float now = h.object->transform().position().y;
        if (now > y) lastClimb = engine::Time::time();
        y = now;
    }
    // The tolerance is three frames. turnTime is read from the component, so the check follows
    // whatever value it holds.
    EXPECT_NEAR(engine::Time::time() - lastClimb, 3 + h.attack->turnTime, 0.05f);
    EXPECT_GT(h.object->transform().position().z, 30);
}

class PatrolHeliTest : public HelicopterTest {
  protected:
    struct Patrol {
        SceneObject* object;
        game::HelicopterBehaviour* patrol;
        game::HelicopterBehaviourF* attack;
    };
    // The route is kept by address, so it must live in the same scene as the helicopter. The
    // holder stands at the origin, and it is the holder, not the helicopter, that the route lists
    // as its patroller.
    Patrol patrolHeli(game::PatrolRoute& route, const Vec3& pos) {
        SceneObject& holder = place("Patrol Helicopter", Vec3(0));
        Heli h = heli(pos);
        h.object->setParent(&holder);
        // Off from the start, so finding it enabled later means the patrol handed over.
        h.attack->setEnabled(false);
        auto* p = h.object->addComponent<game::HelicopterBehaviour>();
        p->patrolRoute = &route;
        return {h.object, p, h.attack};
    }
};

TEST_F(PatrolHeliTest, FollowsTheRouteInOrderLoopingOrBackAndForth) {
    struct Case {
        int points;
        bool pingPong;
        std::vector<int> visits;
    };
    // Back and forth over four points turns at 3 and at 0 without visiting an end twice in a row:
    // 2, 3, 2 and 1, 0, 1. A single point is followed by itself.
    for (const Case& c : {Case{4, false, {0, 1, 2, 3, 0, 1, 2}}, Case{4, true, {0, 1, 2, 3, 2, 1, 0, 1, 2}},
                          Case{2, true, {0, 1, 0, 1}}, Case{1, false, {0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.points << (c.pingPong ? " ping-pong" : ""));
        scene().clear();
        // 450 lies between the 300 and 600 thresholds, so the helicopter neither waits nor hands
        // over while the order is checked.
        player(Vec3(450, 60, 0));
        std::vector<Vec3> at;
        for (int i = 0; i < c.points; ++i) at.push_back(Vec3(10.0f * static_cast<float>(i), 60, 20));
        game::PatrolRoute& r = route(at, c.pingPong);
        Patrol p = patrolHeli(r, at[0] + Vec3(0, 0, -5));
        frame();
        ASSERT_EQ(r.patrollers().size(), 1u);
        EXPECT_EQ(r.patrollers()[0].get(), p.object->parent());
        // Put the helicopter on the point it heads for, frame after frame.
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            seen.push_back(p.patrol->nextPoint());
            // Standing on the point counts as arrival, so the next frame moves nextPoint on. The
            // index was recorded before that.
            p.object->transform().setPosition(at[static_cast<std::size_t>(p.patrol->nextPoint())]);
            frame();
        }
        EXPECT_EQ(seen, c.visits);
    }
}

TEST_F(PatrolHeliTest, PatrolsFrom300To600WaitsBeyondAndHandsOverInside) {
    struct Case {
        float distance;
        bool moves, handsOver;
    };
    // Both limits belong to the patrol: at exactly 600 it moves and at exactly 300 it keeps
    // control. At 250 it still moves in the frame in which it hands over.
    for (const Case c : {Case{600.5f, false, false}, Case{600, true, false}, Case{300, true, false},
                         Case{250, true, true}}) {
        SCOPED_TRACE(c.distance);
        scene().clear();
        player(Vec3(c.distance, 60, 0));
        game::PatrolRoute& r = route({Vec3(0, 60, 100), Vec3(0, 60, 200)});
        Patrol p = patrolHeli(r, Vec3(0, 60, 0));
        frame();
        EXPECT_EQ(p.object->transform().position().z > 0, c.moves);
        EXPECT_EQ(p.patrol->enabled(), !c.handsOver);
        EXPECT_EQ(p.attack->enabled(), c.handsOver);
    }
}

TEST_F(PatrolHeliTest, HelicoptersHangQuietlyOnceThePlayerIsGone) {
    // About 283 units on the flat from either helicopter, closer than the 300 at which a patrol
    // hands over.
    SceneObject& p = player(Vec3(200, 60, 200));
    Heli attacker = heli(Vec3(0, 100, 0));
    game::PatrolRoute& r = route({Vec3(0, 60, 100), Vec3(0, 60, 200)});
    Patrol patroller = patrolHeli(r, Vec3(400, 60, 0));
    frames(10);
    scene().destroy(&p);
    // One frame lets the removal take effect before the positions are sampled. From there they
    // must match exactly, so even a slow altitude drift would fail.
    frame();
    const Vec3 a = attacker.object->transform().position();
    const Vec3 b = patroller.object->transform().position();
    frames(60);
    EXPECT_EQ(attacker.object->transform().position(), a);
    EXPECT_EQ(patroller.object->transform().position(), b);
    EXPECT_TRUE(engine::Log::errors().empty());
}

TEST_F(HelicopterTest, DronePropellerSpinsBackwardAboutItsNoseAt500DegreesASecond) {
    SceneObject& drone = place("Drone", Vec3(0, 50, 0));
    SceneObject& prop = place("Propeller", Vec3(0, 50, -1.7f), &drone);
    prop.addComponent<game::DronePropellerRotate>();
    frames(6);
    const engine::Quat spun = prop.transform().localRotation();
    // Six frames are 0.1 s, and 500 degrees a second make 50, negative for the backward spin.
    // Comparing rotations by the angle between them avoids reading Euler angles.
    const engine::Quat expected = engine::math::angleAxis(-50, engine::math::kForward);
    EXPECT_LT(engine::math::angle(spun, expected), 0.5f);
}

}  // namespace
