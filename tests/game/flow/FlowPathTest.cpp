// The real menu and level scenes, driven by an input script of presses and keys as a player would:
// privacy acceptance, level select, briefing, loading, the mission's opening panel, pause and resume,
// back to the menu; the locks on maps and variants above the progress; and the screen state agreeing
// with what is shown and with the time scale, whatever the order of back keys and presses.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "FlowFixture.h"
#include "engine/gui/GuiTexture.h"
#include "engine/input/InputScript.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/widgets/SpringPanel.h"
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
    // Runs frames with the script until it has finished and `settle` more frames have passed; `check`,
    // if given, after every frame (up to its first failure).
    void play(const std::string& lines, int settle = 30, int limit = 3000,
              const std::function<void()>& check = {}) {
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int failuresBefore = result->total_part_count();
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
            if (check) {
                check();
                if (result->total_part_count() > failuresBefore) break;
            }
        }
        engine.onInput = {};
        EXPECT_TRUE(script->finished())
            << "still waiting for " << (script->waitingFor() ? *script->waitingFor() : "");
    }
    AllGUI* gui() { return AllGUI::live(); }

    // One frame of a player's sequence: the back key and/or a press on a named widget or texture (a
    // press lands only on what is shown), then `wait` frames without input.
    struct Step {
        bool back = false;
        std::string press;
        int wait = 0;
    };
    void step(const Step& s) {
        std::optional<engine::Vec2> at;
        if (!s.press.empty()) at = engine::findPressPoint(scene(), s.press);
        engine::Input::beginFrame();
        if (s.back) engine::Input::injectKeyUp("Escape");
        if (at) engine::Input::injectTap(*at, true);
        engine.frame(1 / 60.f);
    }
    // A panel is in view when it is shown and not on its way out (a spring aims it at x = 0, or it
    // rests there).
    bool inView(const std::string& path) {
        // Looked up once per scene (the map is cleared at each load): the check runs every frame.
        auto& cached = panels[path];
        if (!cached.get()) cached = engine::Ref<engine::SceneObject>(scene().find(path, true));
        engine::SceneObject* o = cached.get();
        if (!o || !o->activeInHierarchy()) return false;
        auto* spring = o->getComponent<engine::SpringPanel>();
        return (spring && spring->enabled() ? spring->target.x : o->transform().localPosition().x) == 0;
    }
    // Runs the steps, checking after every frame that the screen state agrees with what is shown.
    template <class Check>
    void run(const std::vector<Step>& steps, Check check) {
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int failuresBefore = result->total_part_count();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + (steps[i].back ? " back" : "") + " " + steps[i].press);
            step(steps[i]);
            for (int w = 0;; ++w) {
                check();
                if (result->total_part_count() > failuresBefore) return;  // the first disagreement is enough
                if (w == steps[i].wait) break;
                frame();
            }
        }
    }
    // In a mission: paused or a dialog open exactly when time stands still, and the pause panel is up
    // exactly when the state says Pause.
    void missionAgrees() {
        ASSERT_NE(gui(), nullptr);
        const bool paused = gui()->currentState == GS::Pause;
        const bool dialog = inView("UI Root/Camera/Opening") || inView("UI Root/Camera/Exit Game1");
        EXPECT_EQ(paused || dialog, engine::Time::timeScale() == 0)
            << "state " << AllGUI::stateName(gui()->currentState);
        EXPECT_EQ(paused, inView("UI Root/Camera/Pause"));
    }
    // In the main menu: the panels in view are those of the state.
    void menuAgrees() {
        ASSERT_NE(gui(), nullptr);
        std::set<std::string> shown;
        for (const char* p : {"MainMenu", "SelectLevel", "Exit Game", "Loading Sequence", "Mission1Briefing",
                              "Mission2Briefing", "Mission3Briefing", "Mission4Briefing", "Mission5Briefing",
                              "Mission6Briefing"})
            if (inView(std::string("UI Root/") + p)) shown.insert(p);
        std::set<std::string> expected;
        switch (gui()->currentState) {
            case GS::MainMenu:
                expected = {"MainMenu"};
                break;
            case GS::Exit:
                expected = {"MainMenu", "Exit Game"};
                break;
            case GS::SequenceScreen:
                expected = {"Loading Sequence"};
                break;
            case GS::LevelSelect:
                expected = {"SelectLevel"};
                break;
            case GS::MissionBriefing:
                expected = {"Mission" + std::to_string(gui()->sellevel()) + "Briefing"};
                break;
            default:
                ADD_FAILURE() << "state " << AllGUI::stateName(gui()->currentState) << " in the main menu";
        }
        EXPECT_EQ(shown, expected) << "state " << AllGUI::stateName(gui()->currentState);
    }
    // A seeded random player: each step the back key alone (an eighth), both in one frame (an eighth), or
    // a press on one of these that is shown; then a wait from none to well past a panel's spring.
    template <class Check>
    void runRandom(unsigned seed, const std::vector<std::string>& presses, int count, Check check) {
        std::mt19937 rng(seed);
        std::vector<Step> steps(1);
        for (int i = 0; i < count; ++i) {
            Step& s = steps[0];
            const unsigned kind = rng() % 8;
            s.back = kind < 2;
            s.press.clear();
            if (kind != 0) {
                std::vector<std::string> shown;
                for (const auto& p : presses)
                    if (engine::findPressPoint(scene(), p)) shown.push_back(p);
                if (!shown.empty()) s.press = shown[rng() % shown.size()];
            }
            const unsigned w = rng() % 3;
            s.wait = w == 0 ? 0 : w == 1 ? static_cast<int>(rng() % 4) : 40 + static_cast<int>(rng() % 40);
            SCOPED_TRACE("random step " + std::to_string(i));
            run(steps, check);
            if (HasFailure()) return;
        }
    }
    void startMission() {
        GlobalEngine::currentScene = 1;
        store->setInt("Levels", 1);
        panels.clear();
        ASSERT_TRUE(engine.loadNow("Sea"));
        frame();
    }
    void openMenu() {
        store->setInt("Add", 1);
        store->setInt("MaxLevel", 5);  // Sea and Desert open
        panels.clear();
        ASSERT_TRUE(engine.loadNow("main menu"));
        frame();
        gui()->loadingSequenceSeconds = 0.2f;  // more of the walk on the level select and briefings
    }

    std::unique_ptr<engine::SceneLoader> loader;
    std::map<std::string, engine::Ref<engine::SceneObject>> panels;
};

const std::vector<std::string> kMissionPresses = {"Start",    "GUI/pause",
                                                  "GUI/exit", "UI Root/Camera/Controls/Pause Button",
                                                  "Resume",   "UI Root/Camera/Exit Game1/No"};
const std::vector<std::string> kMenuPresses = {"Play",
                                               "Sea",
                                               "Desert",
                                               "UI Root/Exit Game/No",
                                               "UI Root/SelectLevel/Back",
                                               "UI Root/Mission1Briefing/Back",
                                               "UI Root/Mission2Briefing/Back"};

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

// A map opens when the progress reaches the variant before its first one (clearing Sea Easy opens
// Desert): its Easy variant opens with it, while Medium waits for the progress to reach it.
TEST_F(FlowPath, AnOpenMapAlwaysHasItsEasyVariantOpen) {
    store->setInt("Add", 1);
    const char* maps[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                          "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};
    for (int m = 1; m < 10; ++m) {
        SCOPED_TRACE(maps[m]);
        const int opensAt = 3 * (m + 1) - 4;
        store->setInt("MaxLevel", opensAt);
        ASSERT_TRUE(engine.loadNow("main menu"));
        play(std::string(R"({"frame": 1, "press": "Play"})") + "\n" + R"({"frame": 2, "press": ")" + maps[m] +
                 "\"}\n" + R"({"frame": 3, "press": "Medium"})",
             30);
        EXPECT_EQ(scene().name(), "main menu");  // Medium is still locked
        EXPECT_EQ(gui()->currentState, GS::MissionBriefing);
        play(R"({"frame": 1, "press": "Easy"})", 5);
        EXPECT_EQ(scene().name(), maps[m]);
        EXPECT_EQ(GlobalEngine::currentScene, 3 * m + 1);
    }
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

// Out of ammunition, the failed panel shows at once and its buttons answer at once: a failure stores
// nothing, so nothing waits for its five seconds to pass.
TEST_F(FlowPath, TheFailedPanelAnswersAsSoonAsTheAmmunitionRunsOut) {
    using game::GlobalGameState;
    for (const char* button : {"Replay", "Menu"}) {
        SCOPED_TRACE(button);
        startMission();
        play(R"({"frame": 1, "press": "Start"})");
        GlobalGameState::c_bulletCount = 0;
        GlobalGameState::c_missileCount = 0;
        GlobalGameState::c_guideMissileCount = 0;
        // The press waits until the panel shows; the run ends a tenth of the failure's wait later.
        play(std::string(R"({"frame": 1, "press": "UI Root/Camera/Failed/)") + button + "\"}", 2, 30);
        if (std::string(button) == "Menu") {
            EXPECT_EQ(scene().name(), "main menu");
            continue;
        }
        EXPECT_EQ(scene().name(), "Sea");
        EXPECT_EQ(GlobalGameState::c_bulletCount, GlobalGameState::g_bulletCount[0]);  // a fresh mission
        EXPECT_EQ(gui()->currentState, GS::InGame);
        EXPECT_EQ(engine::Time::timeScale(), 0);  // behind its opening panel
    }
}

// The pause icon in the corner hides while the mission stands still under the pause panel or the exit
// dialog, and is back, and answers, whenever the mission resumes: by a button or by the back key.
TEST_F(FlowPath, ThePauseIconIsBackWheneverTheMissionResumes) {
    auto iconShown = [this] {
        const engine::SceneObject* o = scene().find("GUI/pause");
        return o && o->getComponent<engine::GuiTexture>()->enabled();
    };
    struct Case {
        const char* what;
        const char* stop;    // stands the mission still
        const char* resume;  // and runs it again
    } cases[] = {
        {"the pause icon, then Resume", R"({"frame": 1, "press": "GUI/pause"})",
         R"({"frame": 1, "press": "Resume"})"},
        {"the back key twice", R"({"frame": 1, "keys": ["Escape"]})", R"({"frame": 1, "keys": ["Escape"]})"},
        {"the exit icon, then No", R"({"frame": 1, "press": "GUI/exit"})",
         R"({"frame": 1, "press": "UI Root/Camera/Exit Game1/No"})"},
        {"the exit icon, then the back key", R"({"frame": 1, "press": "GUI/exit"})",
         R"({"frame": 1, "keys": ["Escape"]})"},
        {"the controls' pause button, then Resume",
         R"({"frame": 1, "press": "UI Root/Camera/Controls/Pause Button"})",
         R"({"frame": 1, "press": "Resume"})"},
    };
    startMission();
    play(R"({"frame": 1, "press": "Start"})");
    ASSERT_TRUE(iconShown());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.stop, 40);
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_FALSE(iconShown());
        play(c.resume, 40);
        EXPECT_EQ(gui()->currentState, GS::InGame);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_TRUE(iconShown());
        // A press lands only on what is shown: the icon pauses again.
        play(R"({"frame": 1, "press": "GUI/pause"})", 40);
        EXPECT_EQ(gui()->currentState, GS::Pause);
        play(R"({"frame": 1, "press": "Resume"})", 40);
        ASSERT_EQ(gui()->currentState, GS::InGame);
    }
}

// Each input script of tests/fixtures/flow is a way a player once got the screens to disagree.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(ROTOR_TEST_FIXTURES) / "flow" / (name + ".jsonl"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FlowPath, MissionScreensAgreeWithTheTimeScaleWhateverTheOrderOfKeysAndPresses) {
    for (const char* script : {"mission_back_on_opening_then_start", "mission_back_twice_on_opening",
                               "mission_back_twice_in_exit_dialog"}) {
        SCOPED_TRACE(script);
        startMission();
        play(fixture(script), 60, 600, [this] { missionAgrees(); });
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        startMission();
        runRandom(seed, kMissionPresses, 40, [this] { missionAgrees(); });
    }
}

TEST_F(FlowPath, MenuScreensAgreeWithWhatIsShownWhateverTheOrderOfKeysAndPresses) {
    // A level button pressed with the back key: the leaving panel carries the press onto its neighbour.
    for (const char* script : {"menu_back_on_consecutive_frames", "menu_back_and_level_button_in_one_frame",
                               "menu_briefing_back_then_a_level"}) {
        SCOPED_TRACE(script);
        openMenu();
        play(fixture(script), 90, 1200, [this] { menuAgrees(); });
    }
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        openMenu();
        runRandom(seed, kMenuPresses, 40, [this] { menuAgrees(); });
    }
}

}  // namespace
}  // namespace flowtest
