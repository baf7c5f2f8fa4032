// The chase camera on a tiny scene: follow position, look point and how fast it closes the gap.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/player/CameraSmoothFollow.h"

namespace {

using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraSmoothFollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heli = &engine.scene().create("Player");
        cam = &engine.scene().create("Main Camera");
        follow = cam->addComponent<game::CameraSmoothFollow>();
        follow->Target = heli;
    }
    // One frame of exactly one physics step.
    void step() { engine.frame(engine::Time::fixedDeltaTime()); }

    engine::Engine engine;
    engine::SceneObject* heli = nullptr;
    engine::SceneObject* cam = nullptr;
    game::CameraSmoothFollow* follow = nullptr;
};

TEST_F(CameraSmoothFollowTest, ZeroOffsetFollowsTheTargetItselfAndLooksAtIt) {
    heli->transform().setPosition(Vec3(0, 50, 0));
    cam->transform().setPosition(Vec3(0, 50, -5));  // gap 5: a tenth closes per 0.02 s step
    step();
    expectNear(cam->transform().position(), Vec3(0, 50, -4.5f));
    expectNear(cam->transform().forward(), Vec3(0, 0, 1));  // facing the helicopter
}

TEST_F(CameraSmoothFollowTest, GapOfFiftyOrMoreClosesInOneStep) {
    follow->Offset = Vec3(20, 0.5f, 10);
    heli->transform().setPosition(Vec3(10, 60, 30));
    const Vec3 wanted = Vec3(10, 60, 30) + Vec3(0, 5, -10);
    for (float gap : {50.0f, 80.0f, 500.0f}) {
        cam->transform().setPosition(wanted + Vec3(gap, 0, 0));
        step();
        expectNear(cam->transform().position(), wanted);
    }
    // It looked at the point 20 ahead of the helicopter from where it stood before moving.
    const Vec3 lookPoint(10, 60, 50);
    const Vec3 from = wanted + Vec3(500, 0, 0);
    expectNear(cam->transform().forward(), glm::normalize(lookPoint - from));
}

TEST_F(CameraSmoothFollowTest, SmallGapShrinksByDistanceTimesStep) {
    follow->Offset = Vec3(0, 0.5f, 10);
    const Vec3 wanted(0, 5, -10);
    cam->transform().setPosition(wanted + Vec3(0, 0, -5));
    step();
    EXPECT_NEAR(engine::math::distance(cam->transform().position(), wanted), 4.5f, 1e-4f);
    step();
    EXPECT_NEAR(engine::math::distance(cam->transform().position(), wanted), 4.5f * (1 - 4.5f * 0.02f),
                1e-4f);
}

TEST_F(CameraSmoothFollowTest, FollowPointTurnsWithThePitchedHelicopter) {
    follow->Offset = Vec3(0, 0.5f, 10);
    heli->transform().setPosition(Vec3(0, 60, 0));
    heli->transform().setEulerAngles(Vec3(30, 0, 0));  // nose down 30 degrees
    cam->transform().setPosition(Vec3(0, 0, -1000));   // far away: it lands on the follow point at once
    step();
    const float s = 0.5f, c = std::sqrt(3.0f) / 2;  // sin and cos of 30 degrees
    const Vec3 forward(0, -s, c), up(0, c, s);
    expectNear(heli->transform().forward(), forward);
    const Vec3 wanted = Vec3(0, 60, 0) + (-forward + up * 0.5f) * 10.0f;
    expectNear(cam->transform().position(), wanted);
    EXPECT_GT(wanted.y, 65.0f);  // higher than the level helicopter's follow point (60 + 5)
}

TEST_F(CameraSmoothFollowTest, MissingTargetLeavesTheCameraWhereItIs) {
    cam->transform().setPosition(Vec3(1, 2, 3));
    engine.scene().destroy(heli);  // removed at the end of this frame, after one more follow step
    step();
    const Vec3 where = cam->transform().position();
    const engine::Quat before = cam->transform().rotation();
    for (int i = 0; i < 10; ++i) step();
    expectNear(cam->transform().position(), where);
    EXPECT_EQ(cam->transform().rotation(), before);
}

}  // namespace
