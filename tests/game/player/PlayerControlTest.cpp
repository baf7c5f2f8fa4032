// The helicopter's flight law and pushes on a tiny scene with the real touch controls and rigid body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UIImage.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/player/PlayerControl.h"
#include "game/weapons/WeaponLauncher.h"

namespace {

using engine::Vec3;
using game::GlobalGameState;

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PlayerControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Input::reset();
        game::GlobalEngine::currentScene = 1;
    }
    void TearDown() override {
        engine::Input::reset();
        engine::Time::setTimeScale(1);
    }

    // A helicopter at `position` with `euler` orientation, the touch controls and the state driver.
    void build(const Vec3& position = Vec3(0, 60, 0), const Vec3& eulerDeg = Vec3(0)) {
        auto& s = engine.scene();
        ctrl = s.create("_Touch Controller").addComponent<engine::TouchController>();
        auto* cam = s.create("Main Camera").addComponent<engine::Camera>();
        heli = &s.create("Player");
        heli->transform().setPosition(position);
        heli->transform().setEulerAngles(eulerDeg);
        body = heli->addComponent<engine::RigidBody>();
        body->useGravity = false;
        body->angularDrag = 0;
        pc = heli->addComponent<game::PlayerControl>();
        state = s.create("GameState").addComponent<GlobalGameState>();
        state->player = pc;
        state->cam = cam;
        state->ctrl = ctrl;
    }
    // A frame at time scale 0: the controls take this frame's input but no physics step runs.
    void frozenFrame() {
        engine::Time::setTimeScale(0);
        engine.frame(1 / 60.f);
        engine::Time::setTimeScale(1);
    }
    // A frame of exactly one physics step.
    void step() { engine.frame(engine::Time::fixedDeltaTime()); }
    void stick(float h, float v) {
        engine::Input::scripted().axes["Horizontal"] = h;
        engine::Input::scripted().axes["Vertical"] = v;
    }

    engine::Engine engine;
    engine::TouchController* ctrl = nullptr;
    engine::SceneObject* heli = nullptr;
    engine::RigidBody* body = nullptr;
    game::PlayerControl* pc = nullptr;
    GlobalGameState* state = nullptr;
};

TEST_F(PlayerControlTest, StickAtRestKeepsYawDecaysPitchAndHoldsRollNearZero) {
    build(Vec3(0, 60, 0), Vec3(20, 30, 0));
    frozenFrame();
    expectNear(pc->euler, Vec3(20, 30, 0), 1e-3f);
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_GE(pc->euler.z, 0.0f);
        EXPECT_LE(pc->euler.z, engine::Time::fixedDeltaTime());
    }
    EXPECT_NEAR(pc->euler.y, 30.0f, 1e-3f);
    EXPECT_NEAR(pc->euler.x, 20.0f * std::pow(0.98f, 10.0f), 1e-3f);
    // Sensitivity 10 (clamped to 1): the helicopter takes the target orientation at once.
    const engine::Quat want = engine::math::euler(pc->euler);
    EXPECT_NEAR(std::abs(glm::dot(heli->transform().rotation(), want)), 1.0f, 1e-5f);

    // A roll outside 0..dt is pulled in at the next step.
    pc->euler.z = 5;
    step();
    EXPECT_FLOAT_EQ(pc->euler.z, engine::Time::fixedDeltaTime());
}

TEST_F(PlayerControlTest, FullRightStickTurnsOneDegreePerPhysicsStepWhateverTheStep) {
    for (float dt : {0.01f, 0.02f, 0.05f}) {
        SCOPED_TRACE(dt);
        engine.setScene(std::make_unique<engine::Scene>("flight"));
        engine::Time::state().fixedDeltaTime = dt;
        build();
        stick(1, 0);
        frozenFrame();
        const float yaw0 = pc->euler.y;
        std::vector<float> rolls;
        for (int i = 0; i < 50; ++i) {
            step();
            rolls.push_back(pc->euler.z);
        }
        EXPECT_FLOAT_EQ(pc->euler.y - yaw0, 50.0f);
        EXPECT_NEAR(heli->transform().eulerAngles().y, engine::math::wrap360(yaw0 + 50), 1e-2f);
        // Held right: -h is below zero, so the bank is clamped to at most dt.
        for (float r : rolls) EXPECT_LE(r, dt);
        engine::Input::reset();
    }
    engine::Time::state().fixedDeltaTime = 0.02f;
}

TEST_F(PlayerControlTest, StickHeldLeftAlternatesTheBankBetweenMinusHAndTheStep) {
    build();
    stick(-1, 0);
    frozenFrame();
    // The lower bound -h = 1 is checked first: 0 is below it, so the bank jumps to 1; 1 is not below
    // it but above the step, so it drops to 0.02; and so on.
    for (float want : {1.0f, 0.02f, 1.0f, 0.02f}) {
        step();
        EXPECT_FLOAT_EQ(pc->euler.z, want);
    }
}

TEST_F(PlayerControlTest, FullStickForwardPitchesTowardMaxTilt) {
    build();
    stick(0, 1);
    frozenFrame();
    step();
    EXPECT_NEAR(pc->euler.x, 50.0f * 0.02f, 1e-4f);
    for (int i = 0; i < 500; ++i) step();
    EXPECT_NEAR(pc->euler.x, 50.0f, 1e-2f);
    EXPECT_LT(heli->transform().forward().y, -0.7f);  // positive pitch lowers the nose
}

TEST_F(PlayerControlTest, AltitudeIsClampedToFortyAndOneHundredTen) {
    struct Case {
        float y, want;
    };
    for (const Case c : {Case{30, 40}, Case{120, 110}, Case{75, 75}, Case{40, 40}, Case{110, 110}}) {
        SCOPED_TRACE(c.y);
        engine.setScene(std::make_unique<engine::Scene>("flight"));
        build(Vec3(12, c.y, -7));
        step();
        expectNear(heli->transform().position(), Vec3(12, c.want, -7), 1e-3f);
    }
}

TEST_F(PlayerControlTest, ClimbingOrDivingHardStaysInsideTheBandEveryFrame) {
    for (float v : {-1.0f, 1.0f}) {  // stick back: nose up, climb; stick forward: nose down, dive
        SCOPED_TRACE(v);
        engine.setScene(std::make_unique<engine::Scene>("flight"));
        build(Vec3(0, 75, 0));
        body->drag = 0.5f;
        pc->forwardForce = 200;  // cruises at about 80 units per second
        stick(0, v);
        engine::Input::scripted().zones = {GlobalGameState::ZONE_FORWARD};
        float lowest = 1e9f, highest = -1e9f, fastest = 0;
        for (int i = 0; i < 600; ++i) {
            engine.frame(1 / 60.f);
            const float y = heli->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            fastest = std::max(fastest, std::abs(body->velocity().y));
        }
        EXPECT_GE(lowest, 40.0f);
        EXPECT_LE(highest, 110.0f);
        EXPECT_GT(fastest, 20.0f);  // it really pressed against the limit
        EXPECT_FLOAT_EQ(heli->transform().position().y, v > 0 ? 40.0f : 110.0f);
        engine::Input::reset();
    }
}

TEST_F(PlayerControlTest, PushesAlongTheOwnForwardAxisScaledByTheFrame) {
    struct Case {
        std::vector<int> zones;
        float factor;  // of normalizedSpeed x forwardForce x frame dt
    };
    const float frameDt = 0.02f;
    for (const Case& c : {Case{{0}, 1.0f}, Case{{1}, -0.5f}, Case{{0, 1}, 0.5f}, Case{{}, 0.0f}}) {
        SCOPED_TRACE(c.factor);
        engine.setScene(std::make_unique<engine::Scene>("flight"));
        build(Vec3(0, 60, 0), Vec3(0, 90, 0));  // facing +x
        body->mass = 2;
        engine::Input::scripted().zones = c.zones;
        engine.frame(frameDt);  // the push is added in the frame step...
        engine::Input::scripted().zones.clear();
        engine.frame(frameDt);  // ...and acts over the next physics step, divided by the mass
        const float force = 10 * 1 * frameDt * c.factor;
        expectNear(body->velocity(), Vec3(1, 0, 0) * (force / 2 * 0.02f), 1e-6f);
    }
}

TEST_F(PlayerControlTest, NothingIsPushedWhileTimeIsFrozen) {
    build();
    engine::Input::scripted().zones = {GlobalGameState::ZONE_FORWARD, GlobalGameState::ZONE_BACKWARD};
    for (int i = 0; i < 5; ++i) frozenFrame();
    engine::Input::scripted().zones.clear();
    for (int i = 0; i < 3; ++i) step();
    expectNear(body->velocity(), Vec3(0), 1e-7f);
}

TEST_F(PlayerControlTest, PitchIsBlendedAsAPlainNumberNotTheShortWay) {
    build(Vec3(0, 60, 0), Vec3(350, 0, 0));  // ten degrees nose up, read back as 350
    frozenFrame();
    ASSERT_NEAR(pc->euler.x, 350.0f, 1e-2f);
    float last = pc->euler.x;
    bool passedHalfTurn = false;
    for (int i = 0; i < 200; ++i) {
        step();
        EXPECT_LT(pc->euler.x, last);  // down toward 0, never up through 360
        last = pc->euler.x;
        if (last > 170 && last < 180) {
            passedHalfTurn = true;
            const engine::Quat want = engine::math::euler(pc->euler);
            EXPECT_NEAR(std::abs(glm::dot(heli->transform().rotation(), want)), 1.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(passedHalfTurn);
    EXPECT_LT(last, 10.0f);
}

TEST_F(PlayerControlTest, CreationFindsTheLaunchersByPathButNotTheGuidedOne) {
    auto& s = engine.scene();
    auto& bar = s.create("HealthBar");
    auto* image = bar.addComponent<engine::UIImage>();
    image->fillAmount = 0.8f;
    build();
    auto& weapon = s.create("weapon", heli);
    auto* rockets = s.create("Missile", &weapon).addComponent<game::WeaponLauncher>();
    auto* gun = s.create("Bullet", &weapon).addComponent<game::WeaponLauncher>();
    s.create("GuidedMissile", &weapon).addComponent<game::WeaponLauncher>();
    pc->healthVal = image;
    engine::Input::scripted().zones = {GlobalGameState::ZONE_MISSILE, GlobalGameState::ZONE_BULLET,
                                       GlobalGameState::ZONE_GUIDEMISSILE};
    frozenFrame();
    frozenFrame();
    EXPECT_EQ(pc->m_WeaponLauncher.get(), rockets);
    EXPECT_EQ(pc->b_WeaponLauncher.get(), gun);
    EXPECT_FALSE(pc->gm_WeaponLauncher);
    EXPECT_FLOAT_EQ(pc->healthFill(), 0.8f);
    EXPECT_EQ(rockets->shootCalls, 2);  // fired every frame the zone is held, even while frozen
    EXPECT_EQ(gun->shootCalls, 2);
    // The missing guided-missile launcher is reported once, not every frame.
    int reports = 0;
    for (const auto& e : engine::Log::errors())
        if (e.find("guided-missile launcher") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

}  // namespace
