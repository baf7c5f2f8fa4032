// The real level scenes: enemy fire on their helicopter reaches the health label and the hit overlay,
// and a shot-down helicopter leaves the failed panel up and the controls hidden.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/widgets/UILabel.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/flow/AllGUI.h"
#include "game/player/HitOverlay.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GlobalGameState;

const char* const kLevels[] = {"Sea",  "Sea 1",  "Sea 2",       "Desert",    "Desert 1",
                               "Snow", "Snow 1", "ArabianCity", "DarkOcean", "DarkOcean 1"};

class LevelHudTest : public rotor_test::ShippedSceneTest {
  protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        engine::Random::seed(3);
        game::GlobalEngine::currentScene = 1;
    }
    void TearDown() override {
        GlobalGameState::myhealth = GlobalGameState::maxHealth;
        ShippedSceneTest::TearDown();
    }

    // Loads the level and starts play as its opening panel's button does.
    void play(const std::string& level) {
        auto s = loader->load(level);
        ASSERT_NE(s, nullptr) << level << " does not load";
        engine.setScene(std::move(s));
        frame();
        ASSERT_NE(game::AllGUI::live(), nullptr);
        game::AllGUI::live()->objfuntion();
        frame();
        player = scene().find("Player");
        ASSERT_NE(player, nullptr);
    }

    // An enemy projectile of that template fired at the helicopter from a few units ahead of it;
    // runs frames until it has struck (or a second has passed).
    void fireAtPlayer(const std::string& templ) {
        const float before = GlobalGameState::myhealth;
        const Vec3 at = player->transform().position();
        const Vec3 nose = player->transform().forward();
        ASSERT_NE(scene().instantiate(templ, at + nose * 12.0f, engine::math::lookRotation(-nose)), nullptr);
        for (int i = 0; i < 60 && GlobalGameState::myhealth == before; ++i) frame();
    }

    SceneObject* ui(const std::string& path) const { return scene().find("UI Root/Camera/" + path, true); }
    std::string healthLabel() const { return ui("HUD/Health")->getComponent<engine::UILabel>()->text; }
    engine::Scene& scene() const { return const_cast<engine::Engine&>(engine).scene(); }
    void frame() { engine.frame(1 / 60.f); }

    SceneObject* player = nullptr;
};

TEST_F(LevelHudTest, HitsLowerTheLabelAndFlashTheOverlayAndBeingShotDownShowsTheFailedPanel) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        play(level);
        if (HasFatalFailure()) return;
        auto* overlay = scene().find("GUI")->getComponent<game::HitOverlay>();
        ASSERT_NE(overlay, nullptr);

        fireAtPlayer("bullet_enemy");
        EXPECT_EQ(GlobalGameState::myhealth, 985.0f);
        EXPECT_EQ(healthLabel(), "98%");
        float lit = 0;
        for (int i = 0; i < 5; ++i) lit += overlay->opacity(i);
        EXPECT_GT(lit, 0.0f);

        GlobalGameState::myhealth = 10;
        fireAtPlayer("bullet_rocket enemy");
        frame();
        EXPECT_EQ(healthLabel(), "0 %");
        EXPECT_EQ(scene().find("Player"), nullptr);
        EXPECT_TRUE(ui("Failed")->activeSelf());
        for (SceneObject* hidden : {ui("Controls/Pause Button"), ui("Controls"), ui("Weapon Icons"),
                                    scene().find("_Touch Controller", true)})
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        for (int i = 0; i < 5; ++i) EXPECT_GT(overlay->opacity(i), 0.45f) << i;  // all lit by the rocket
        GlobalGameState::myhealth = GlobalGameState::maxHealth;
    }
    EXPECT_TRUE(engine::Log::errors().empty()) << engine::Log::errors().front();
}

}  // namespace
