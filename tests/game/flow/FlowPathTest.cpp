// The real menu and level scenes, driven by an input script of presses and keys as a player would:
// privacy acceptance, level select, briefing, loading, the mission's opening panel, pause and resume,
// back to the menu; and the locks on maps and variants above the progress.
#include <filesystem>

#include "FlowFixture.h"
#include "engine/input/InputScript.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/GameTypes.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"

namespace flowtest {
namespace {

class FlowPath : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::registerEngineComponents();
        game::registerGameComponents();
        loader = std::make_unique<engine::SceneLoader>(std::filesystem::path(ROTOR_TEST_FIXTURES) / ".." /
                                                       ".." / "content");
        engine::installSceneLoader(engine, *loader);
        engine::InputScript::addPressResolver("flow path test", [this](const std::string& what) {
            return engine::findPressPoint(engine.scene(), what);
        });
    }
    void TearDown() override {
        engine::InputScript::removePressResolver("flow path test");
        FlowTest::TearDown();
    }
    // Runs frames with the script until it has finished and `settle` more frames have passed.
    void play(const std::string& lines, int settle = 30, int limit = 3000) {
        std::vector<std::string> errors;
        auto script = engine::InputScript::parse(lines, errors);
        ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
        long frame = 0;
        engine.onInput = [&] {
            engine::Input::beginFrame();
            script->apply(frame);
        };
        int after = 0;
        for (; frame < limit && after < settle; ++frame) {
            engine.frame(1 / 60.f);
            if (script->finished()) ++after;
        }
        engine.onInput = {};
        EXPECT_TRUE(script->finished())
            << "still waiting for " << (script->waitingFor() ? *script->waitingFor() : "");
    }
    AllGUI* gui() { return AllGUI::live(); }
    std::unique_ptr<engine::SceneLoader> loader;
};

TEST_F(FlowPath, FromTheMainMenuIntoTheFirstMissionAndBack) {
    ASSERT_TRUE(engine.loadNow("main menu"));
    frame();
    ASSERT_NE(scene().find("UI Root/Privacy Policy"), nullptr);  // shown on a fresh store
    play(R"({"frame": 1, "press": "Accept"})");
    EXPECT_EQ(store->getInt("Add"), 1);
    EXPECT_EQ(scene().find("UI Root/Privacy Policy"), nullptr);

    play(R"({"frame": 1, "press": "Play"}
{"frame": 2, "press": "Sea"}
{"frame": 3, "press": "Easy"})",
         5);
    EXPECT_EQ(scene().name(), "Sea");
    EXPECT_EQ(GlobalEngine::currentScene, 1);
    EXPECT_EQ(store->getInt("Levels"), 1);
    EXPECT_EQ(game::Level_Manager::enemyCount, 13);
    EXPECT_EQ(gui()->currentState, GS::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 0);  // frozen behind the opening panel

    play(R"({"frame": 1, "press": "Start"})");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    play(R"({"frame": 1, "keys": ["Escape"]})", 5);
    EXPECT_EQ(gui()->currentState, GS::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    play(R"({"frame": 1, "keys": ["Escape"]})", 5);
    EXPECT_EQ(gui()->currentState, GS::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    play(R"({"frame": 1, "keys": ["Escape"]}
{"frame": 2, "press": "Menu"})",
         5);
    EXPECT_EQ(scene().name(), "main menu");
    EXPECT_EQ(gui()->currentState, GS::MainMenu);
    EXPECT_EQ(game::AdScript::requests(),
              (std::vector<std::string>{"RemoveBanner", "ShowTopRightBanner", "ShowAdOnLevelCompleteOrPause",
                                        "ShowAdOnLevelCompleteOrPause", "ShowAdOnLevelCompleteOrPause",
                                        "RemoveTopRightBanner", "ShowTopRightBanner", "RemoveBanner"}));
    EXPECT_TRUE(engine::Log::errors().empty()) << engine::Log::errors().front();
}

TEST_F(FlowPath, LocksBlockMapsAndVariantsAboveTheProgress) {
    store->setInt("Add", 1);
    store->setInt("MaxLevel", 2);  // the first variant was cleared
    ASSERT_TRUE(engine.loadNow("main menu"));
    play(R"({"frame": 1, "press": "Play"}
{"frame": 2, "press": "ArabianCity"})",
         60);
    EXPECT_EQ(gui()->currentState, GS::LevelSelect);  // its lock took the press
    play(R"({"frame": 1, "press": "Sea"}
{"frame": 2, "press": "Hard"})",
         60);
    EXPECT_EQ(scene().name(), "main menu");  // variant 3 is still locked
    EXPECT_EQ(gui()->currentState, GS::MissionBriefing);
    play(R"({"frame": 1, "press": "Medium"})", 5);
    EXPECT_EQ(GlobalEngine::currentScene, 2);
    EXPECT_EQ(scene().name(), "Sea");
}

TEST_F(FlowPath, EveryVariantCanBeStartedOnceUnlocked) {
    store->setInt("Add", 1);
    store->setInt("MaxLevel", 30);
    const char* maps[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                          "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};
    const char* difficulty[] = {"Easy", "Medium", "Hard"};
    const int totals[] = {13, 24, 41, 33, 11, 24, 22, 30, 36, 19};
    for (int m = 0; m < 10; ++m)
        for (int d = 0; d < 3; ++d) {
            SCOPED_TRACE(std::string(maps[m]) + " " + difficulty[d]);
            ASSERT_TRUE(engine.loadNow("main menu"));
            play(std::string(R"({"frame": 1, "press": "Play"})") + "\n" + R"({"frame": 2, "press": ")" +
                     maps[m] + "\"}\n" + R"({"frame": 3, "press": ")" + difficulty[d] + "\"}",
                 5);
            EXPECT_EQ(scene().name(), maps[m]);
            EXPECT_EQ(GlobalEngine::currentScene, m * 3 + d + 1);
            EXPECT_EQ(game::Level_Manager::enemyCount, totals[m]);
        }
}

// The helicopter each mission places really fires all three weapons from the fire zones.
TEST_F(FlowPath, EveryMissionsHelicopterFiresItsThreeWeapons) {
    store->setInt("Add", 1);
    const char* maps[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                          "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};
    using game::GlobalGameState;
    for (int m = 0; m < 10; ++m) {
        SCOPED_TRACE(maps[m]);
        GlobalEngine::currentScene = m * 3 + 1;
        store->setInt("Levels", m + 1);
        ASSERT_TRUE(engine.loadNow(maps[m]));
        play(R"({"frame": 1, "press": "Start"})"
             "\n"
             R"({"frame": 5, "zones": [2, 3, 4]})",
             120);
        const int v = m * 3;
        EXPECT_LT(GlobalGameState::c_bulletCount, GlobalGameState::g_bulletCount[v]);
        EXPECT_LT(GlobalGameState::c_missileCount, GlobalGameState::g_missileCount[v]);
        EXPECT_LT(GlobalGameState::c_guideMissileCount, GlobalGameState::g_guideMissileCount[v]);
    }
}

}  // namespace
}  // namespace flowtest
