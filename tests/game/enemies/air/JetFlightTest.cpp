// An enemy jet's flight model and pilot on tiny skies: the climb and its attitudes, which obstacles
// start it and which end climb mode, firing by range and cone, lock-on, breaking away, and flying on
// once the player is gone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "tests/game/enemies/air/AirScene.h"

namespace {

using airtest::SceneObject;
using airtest::Vec3;
using State = game::AIController::AIState;

class JetFlightTest : public airtest::AirScene {
  protected:
    static float pitch(const SceneObject& o) { return o.transform().eulerAngles().x; }
    // Pitch as a signed angle: negative is nose up.
    static float signedPitch(const SceneObject& o) { return engine::math::deltaAngle(0, pitch(o)); }
};

TEST_F(JetFlightTest, LowJetClimbsAlongItsNoseAndSettlesTwentyDegreesNoseUp) {
    struct Case {
        float startPitch;
        float endPitch;  // signed, after the climb has settled
    };
    for (const Case c : {Case{30, -20}, Case{-40, -20}, Case{0, 0}}) {
        SCOPED_TRACE(c.startPitch);
        scene().clear();
        Jet j = jet(Vec3(0, 10, 0), Vec3(c.startPitch, 0, 0));
        frame();
        EXPECT_EQ(j.ai->AIstate, State::FlyUP);
        EXPECT_TRUE(j.flight->Sangsung);
        frames(359);
        EXPECT_EQ(j.ai->AIstate, State::FlyUP);
        EXPECT_NEAR(signedPitch(*j.object), c.endPitch, 1.5f);
        EXPECT_NEAR(engine::math::deltaAngle(0, j.object->transform().eulerAngles().z), 0, 0.01f);
    }
}

TEST_F(JetFlightTest, LevelClimbKeepsItsAttitudeAndMovesFortyUnitsASecond) {
    Jet j = jet(Vec3(0, 10, 0));
    frames(60);
    EXPECT_EQ(j.ai->AIstate, State::FlyUP);
    EXPECT_NEAR(signedPitch(*j.object), 0, 0.01f);
    const Vec3 p = j.object->transform().position();
    EXPECT_NEAR(p.z, 40, 1.5f);
    EXPECT_NEAR(p.y, 10, 0.01f);
}

TEST_F(JetFlightTest, ClimbEndsAboveHeight150IntoTheBreakAwayTurn) {
    Jet j = jet(Vec3(0, 90, 0), Vec3(-20, 0, 0));
    frames(240);  // 4 s at about 13.7 units a second upward
    EXPECT_EQ(j.ai->AIstate, State::FlyUP);
    frames(120);
    EXPECT_GT(j.object->transform().position().y, 150);
    EXPECT_EQ(j.ai->AIstate, State::TurnPosition);
    EXPECT_FALSE(j.flight->Sangsung);
}

TEST_F(JetFlightTest, OnlySolidObstaclesAheadStartTheClimb) {
    struct Case {
        const char* tag;
        bool climbs;
    };
    for (const Case c :
         {Case{"Untagged", true}, Case{"Terrain", true}, Case{"bullet", false}, Case{"missile", false}}) {
        SCOPED_TRACE(c.tag);
        scene().clear();
        // High enough not to climb for being low, low enough for a climb to last.
        Jet j = jet(Vec3(0, 120, 0));
        box("thing", Vec3(0, 120, 60), Vec3(4), c.tag);
        frame();
        EXPECT_EQ(j.ai->AIstate == State::FlyUP, c.climbs);
        EXPECT_EQ(j.flight->Sangsung, c.climbs);
    }
}

TEST_F(JetFlightTest, ProjectileRightAheadEndsClimbMode) {
    Jet j = jet(Vec3(0, 200, 0));
    j.flight->Sangsung = true;
    j.object->getComponent<engine::BoxCollider>()->size = Vec3(1);
    box("missile", Vec3(0, 200, 2.2f), Vec3(0.5f), "missile");
    frame();
    EXPECT_FALSE(j.flight->Sangsung);
    EXPECT_NE(j.ai->AIstate, State::FlyUP);
}

TEST_F(JetFlightTest, FiresOnlyAtAPlayerAheadAndInRange) {
    struct Case {
        const char* what;
        Vec3 player;
        int minShots, maxShots;
    };
    // 600 frames with a shot in 19 % of them when the player may be shot at.
    for (const Case c : {Case{"ahead, in range", Vec3(0, 200, 200), 70, 160},
                         Case{"ahead, out of range", Vec3(0, 200, 500), 0, 0},
                         Case{"behind, in range", Vec3(0, 200, -200), 0, 0},
                         Case{"off to the side", Vec3(200, 200, 100), 0, 0}}) {
        SCOPED_TRACE(c.what);
        scene().clear();
        player(c.player);
        Jet j = jet(Vec3(0, 200, 0));
        j.ai->TimeToLock = 1e6f;  // stays patrolling, so the jet does not move
        frames(600);
        EXPECT_GE(j.gun->shootCalls, c.minShots);
        EXPECT_LE(j.gun->shootCalls, c.maxShots);
        EXPECT_EQ(j.ai->AIstate, State::Patrol);
    }
}

TEST_F(JetFlightTest, FarPlayerSpeedsTheJetUpAndBeyond1000ItFacesThePlayer) {
    SceneObject& p = player(Vec3(0, 200, -1500));
    Jet j = jet(Vec3(0, 200, 0));
    j.ai->TimeToLock = 1e6f;
    frame();
    EXPECT_GT(glm::dot(j.object->transform().forward(), Vec3(0, 0, -1)), 0.999f);
    frames(30);
    EXPECT_GT(j.flight->moveSpeed(), 900);
    p.transform().setPosition(Vec3(-1500, 200, 0));
    frame();
    EXPECT_GT(glm::dot(j.object->transform().forward(), Vec3(-1, 0, 0)), 0.999f);
}

TEST_F(JetFlightTest, PlayerInsideATenthOfTheRangeMakesTheJetBreakAway) {
    // Beside the nose, so the probe ahead does not meet the player's helicopter.
    player(Vec3(20, 200, 80));
    Jet j = jet(Vec3(0, 200, 0));
    j.ai->TimeToLock = 1e6f;
    frame();
    EXPECT_EQ(j.ai->AIstate, State::TurnPosition);
    EXPECT_FALSE(j.ai->Gunfirfalg);
}

TEST_F(JetFlightTest, LocksOnOnlyAfterTheLockDelayAndThenFollowsThePlayer) {
    SceneObject& p = player(Vec3(300, 200, 600));
    Jet j = jet(Vec3(0, 200, 0));
    j.ai->TimeToLock = 2;
    j.flight->Speed = j.flight->SpeedMax = 0;  // keeps its distance while it locks on
    frames(110);
    EXPECT_EQ(j.ai->AIstate, State::Patrol);
    EXPECT_FALSE(j.ai->Target);
    EXPECT_FALSE(j.flight->FollowTarget);
    frames(60);
    EXPECT_EQ(j.ai->AIstate, State::Attacking);
    EXPECT_EQ(j.ai->Target.get(), &p);
    EXPECT_TRUE(j.flight->FollowTarget);
    EXPECT_EQ(j.flight->PositionTarget, p.transform().position());
}

TEST_F(JetFlightTest, OutsideFlagTogglesBetweenAttackingAndPatrol) {
    SceneObject& p = player(Vec3(300, 200, 600));
    Jet j = jet(Vec3(0, 200, 0));
    j.ai->TimeToLock = 1e6f;
    frame();
    j.ai->attakingflag = true;
    frame();
    EXPECT_FALSE(j.ai->attakingflag);
    // Attacking without a target falls back to patrolling in the same frame.
    EXPECT_EQ(j.ai->AIstate, State::Patrol);
    j.ai->Target = &p;
    j.ai->attakingflag = true;
    frame();
    EXPECT_EQ(j.ai->AIstate, State::Attacking);
    j.ai->attakingflag = true;
    frame();
    EXPECT_EQ(j.ai->AIstate, State::Patrol);
    EXPECT_EQ(j.ai->Target.get(), &p);
}

TEST_F(JetFlightTest, FlightSteersTowardItsTargetPointAndStopsWithoutOne) {
    Jet j = jet(Vec3(0, 200, 0));
    j.ai->setEnabled(false);
    j.flight->FollowTarget = true;
    j.flight->PositionTarget = Vec3(400, 200, 0);
    j.flight->RotationSpeed = 1;
    j.flight->relx = j.flight->rely = 0.3f;
    frames(120);
    const engine::Transform& t = j.object->transform();
    const Vec3 toTarget = engine::math::normalized(Vec3(400, 200, 0) - t.position());
    EXPECT_GT(glm::dot(t.forward(), toTarget), 0.5f);
    auto* body = j.object->getComponent<engine::RigidBody>();
    EXPECT_GT(glm::length(body->velocity()), 50);

    j.flight->FollowTarget = false;
    frames(60);
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
}

TEST_F(JetFlightTest, PlayerGoneMidAttackLeavesTheJetFlyingOnQuietly) {
    SceneObject& p = player(Vec3(300, 200, 600));
    Jet j = jet(Vec3(0, 200, 0));
    j.flight->Speed = j.flight->SpeedMax = 0;
    frames(120);
    ASSERT_EQ(j.ai->AIstate, State::Attacking);
    scene().destroy(&p);
    frames(120);
    EXPECT_FALSE(j.ai->Target);
    EXPECT_EQ(j.ai->AIstate, State::TurnPosition);
    EXPECT_TRUE(engine::Log::errors().empty());
}

}  // namespace
