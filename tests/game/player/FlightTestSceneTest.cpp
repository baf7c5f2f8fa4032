// The real "flight test" scene file: the mission state it sets up for a variant and a mission number,
// and how its helicopter answers the stick and the forward zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"
#include "game/player/PlayerControl.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using game::GlobalGameState;

// Runs the shipped scene through whole engine frames and reads the results back from static game
// state and from the helicopter's own components. Each test calls load first, since player and pc
// are null until then, and scripts its input only after that.
class FlightTestSceneTest : public rotor_test::ShippedSceneTest {
  protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        engine::Time::setTimeScale(1);
    }
    // Loads the scene as the program does for --variant and --mission.
    void load(int variant, int mission = 0) {
        game::GlobalEngine::currentScene = variant;
        // Mission 0 writes nothing, so the scene sees a store without a "Levels" entry rather than
        // one holding zero.
        if (mission) store->setInt("Levels", mission);
        auto s = loader->load("flight test");
        ASSERT_NE(s, nullptr) << "flight test does not load";
        engine.setScene(std::move(s));
        frame();
        player = engine.scene().find("Player");
        ASSERT_NE(player, nullptr);
        pc = player->getComponent<game::PlayerControl>();
        ASSERT_NE(pc, nullptr);
    }
    void frame() { engine.frame(1 / 60.f); }

    engine::SceneObject* player = nullptr;
    game::PlayerControl* pc = nullptr;
};

TEST_F(FlightTestSceneTest, VariantAndMissionSetTheStocksAndTheEnemyTotal) {
    struct Case {
        int variant, mission, bullets, rockets, guided, enemies;
    };
    // The last row differs from the first only in its mission: the stocks stay the same and the
    // enemy total goes from 0 to 41.
    for (const Case c :
         {Case{22, 0, 1500, 500, 100, 0}, Case{21, 0, 1200, 200, 50, 0}, Case{22, 3, 1500, 500, 100, 41}}) {
        SCOPED_TRACE(c.variant * 100 + c.mission);
        // The store and the static enemy count both outlive a scene, so they are cleared before
        // each load; otherwise one row's mission or total could leak into the next.
        store->deleteAll();
        game::Level_Manager::enemyCount = 0;
        load(c.variant, c.mission);
        for (int i = 0; i < 9; ++i) frame();
        EXPECT_EQ(GlobalGameState::c_bulletCount, c.bullets);
        EXPECT_EQ(GlobalGameState::c_missileCount, c.rockets);
        EXPECT_EQ(GlobalGameState::c_guideMissileCount, c.guided);
        EXPECT_EQ(game::Level_Manager::enemyCount, c.enemies);
        EXPECT_EQ(GlobalGameState::myhealth, 1000.0f);
    }
    EXPECT_TRUE(engine::Log::errors().empty()) << engine::Log::errors().front();
}

TEST_F(FlightTestSceneTest, FullRightStickTurnsTheHelicopterOneDegreePerPhysicsStep) {
    load(1);
    engine::Input::scripted().axes["Horizontal"] = 1;
    frame();  // the controls take the stick in this frame's step; the flight law reads it from the next
    const float yaw0 = pc->euler.y;
    const long steps0 = engine::Time::fixedStepCount();
    for (int i = 0; i < 90; ++i) frame();
    const long steps = engine::Time::fixedStepCount() - steps0;
    // 90 frames of 1/60 s are 1.5 s, or about 75 steps of 0.02 s. The bound keeps the next check
    // from passing on a handful of steps.
    EXPECT_GT(steps, 70);
    EXPECT_FLOAT_EQ(pc->euler.y - yaw0, static_cast<float>(steps));
    // pc->euler.y keeps counting past 360, while the transform reports a wrapped angle, so the yaw
    // is wrapped before comparing.
    EXPECT_NEAR(player->transform().eulerAngles().y, engine::math::wrap360(pc->euler.y), 1e-2f);
}

TEST_F(FlightTestSceneTest, HoldingForwardCruisesAndHardClimbsOrDivesStayInTheBand) {
    load(1);
    engine::Input::scripted().zones = {GlobalGameState::ZONE_FORWARD};
    for (int i = 0; i < 300; ++i) frame();
    auto* body = player->getComponent<engine::RigidBody>();
    const float cruise = glm::length(body->velocity());
    EXPECT_GT(cruise, 25.0f);  // a sensible cruise, tens of units per second
    EXPECT_LT(cruise, 80.0f);

    // Both passes share one scene with forward still held: the climb ends at 110 and the dive
    // starts from there, crossing the whole band.
    for (float v : {-1.0f, 1.0f}) {
        SCOPED_TRACE(v);
        engine::Input::scripted().axes["Vertical"] = v;
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 450; ++i) {
            frame();
            const float y = player->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_GE(lowest, 40.0f);
        EXPECT_LE(highest, 110.0f);
        // Ending exactly on the limit shows that the clamp was reached; the range checks alone
        // would also pass for a helicopter that hardly moved.
        EXPECT_FLOAT_EQ(player->transform().position().y, v < 0 ? 110.0f : 40.0f);
    }
}

}  // namespace
