// Soldiers: the 80-unit range, frozen out of view with their timers stopped, the aim-walk-rest loop,
// the step ray, where shots start and aim, and a frozen clock.
#include <gtest/gtest.h>

#include <vector>

#include "game/damage/Damage.h"
#include "game/enemies/ground/SoldierBehaviour.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::SoldierBehaviour;
using game::SoliderState;

class SoldierTest : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        templates.add("rifle", [this](SceneObject& o) {
            o.addComponent<game::Damage>();
            ++shots;
        });
    }
    // A soldier at the origin facing +z, with its muzzle 1.5 up and 0.5 ahead.
    SoldierBehaviour& soldier() {
        SceneObject& s = place("Soldier", Vec3(0));
        SceneObject& muzzle = place("muzzle", Vec3(0, 1.5f, 0.5f), &s);
        auto* b = s.addComponent<SoldierBehaviour>();
        b->bullet = {"rifle"};
        b->shootPos = &muzzle;
        return *b;
    }
    int shots = 0;
};

TEST_F(SoldierTest, AimsFiresWalksAndRestsInALoop) {
    SoldierBehaviour& s = soldier();
    helicopter(Vec3(40, 40, 40));
    std::vector<SoliderState> states;
    for (int i = 0; i < 60 * 25; ++i) {
        frame();
        if (states.empty() || states.back() != s.state()) states.push_back(s.state());
    }
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<SoliderState>(states.begin(), states.begin() + 4),
              (std::vector<SoliderState>{SoliderState::SHOOT, SoliderState::MOVE, SoliderState::IDLE,
                                         SoliderState::SHOOT}));
    EXPECT_GE(shots, 2);
    EXPECT_GE(s.aimingTime(), 1.0f);
    EXPECT_LE(s.aimingTime(), 5.0f);
}

TEST_F(SoldierTest, SoldierThatDoesNotWalkRestsRightAfterFiring) {
    SoldierBehaviour& s = soldier();
    s.moveable = false;
    helicopter(Vec3(0, 40, 40));
    for (int i = 0; i < 60 * 6 && shots == 0; ++i) frame();
    ASSERT_EQ(shots, 1);
    EXPECT_EQ(s.state(), SoliderState::IDLE);
    EXPECT_EQ(s.transform().position(), Vec3(0));
}

TEST_F(SoldierTest, OutOfRangeOrOutOfViewItStandsFrozenAndKeepsItsAimingTime) {
    SoldierBehaviour& s = soldier();
    SceneObject& heli = helicopter(Vec3(0, 0, 80));  // exactly 80 from the origin
    frames(30);
    EXPECT_GT(s.stateTime(), 0.4f);
    EXPECT_EQ(shots, 0);

    struct Case {
        const char* what;
        std::function<void()> hide;
        std::function<void()> show;
    };
    SceneObject* w = nullptr;
    const Case cases[] = {
        {"beyond 80", [&] { heli.transform().setPosition(Vec3(0, 0, 80.5f)); },
         [&] { heli.transform().setPosition(Vec3(0, 0, 80)); }},
        {"behind a wall", [&] { w = &wall(Vec3(0, 1.5f, 40), Vec3(10, 10, 1)); },
         [&] { scene().destroy(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide();
        frame();
        const float t = s.stateTime();
        frames(60 * 6);
        EXPECT_EQ(s.stateTime(), t);
        EXPECT_EQ(shots, 0);
        c.show();
        frame();
    }
    // Back in view it fires once it has been in view for its aiming time in all.
    for (int i = 0; i < 60 * 6 && shots == 0; ++i) frame();
    EXPECT_EQ(shots, 1);
}

TEST_F(SoldierTest, StepBlockedAheadOfTheMuzzleTurnsTheSoldierInstead) {
    SoldierBehaviour& s = soldier();
    s.moveSpeed = 60;  // a step of one unit a frame
    helicopter(Vec3(0, 60, 40));
    // A slab just past the muzzle on its way up to the helicopter.
    wall(Vec3(0, 2.4f, 1.1f), Vec3(2, 0.2f, 2));
    int walkingFrames = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        const Vec3 before = s.transform().position();
        frame();
        if (s.state() == SoliderState::MOVE && s.transform().position() != before) ++walkingFrames;
    }
    EXPECT_EQ(walkingFrames, 0);
}

TEST_F(SoldierTest, ShotLeavesTheMuzzleAimedFromTheSoldiersOrigin) {
    SoldierBehaviour& s = soldier();
    s.rndRange = 0;
    helicopter(Vec3(0, 30, 40));
    for (int i = 0; i < 60 * 6 && shots == 0; ++i) frame();
    SceneObject* shot = scene().find("rifle(Clone)");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->transform().position(), s.shootPos->transform().position());
    // Parallel to origin -> helicopter, not muzzle -> helicopter.
    EXPECT_GT(glm::dot(shot->transform().forward(), engine::math::normalized(Vec3(0, 30, 40))), 0.99999f);
    EXPECT_EQ(shot->getComponent<game::Damage>()->Owner.get(), &s.object());
}

TEST_F(SoldierTest, NothingHappensWhileTimeStands) {
    SoldierBehaviour& s = soldier();
    helicopter(Vec3(30, 40, 40));
    frame();
    engine::Time::setTimeScale(0);
    frames(60 * 8);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(s.transform().position(), Vec3(0));
    EXPECT_NEAR(s.transform().eulerAngles().y, 0, 1e-3f);
}

}  // namespace
