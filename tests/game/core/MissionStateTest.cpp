// The mission state on tiny mission scenes: enemy totals and the clear sequence, ammunition loading,
// health reset across missions, and the touch-control drivers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UILabel.h"
#include "game/core/Countdownmissile.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"
#include "game/player/PlayerControl.h"
#include "game/ui/AdScript.h"
#include "game/weapons/WeaponLauncher.h"

namespace {

using game::GlobalEngine;
using game::GlobalGameState;
using game::Level_Manager;

// Stands in for the screen controller on "UI Root": records what the scene looked like when
// "MissionClear" arrived.
struct ClearReceiver : engine::Component {
    ENGINE_COMPONENT(ClearReceiver)
  public:
    int calls = 0;
    // Both flags start true, so the checks for false pass only if the message really arrived while
    // the two objects were hidden.
    bool subcontrolsShownAtCall = true;
    bool completeShownAtCall = true;
    // Both pointers must be set before the message can arrive, because MissionClear follows them
    // without a null check. buildHud does this.
    engine::SceneObject* subcontrols = nullptr;
    engine::SceneObject* complete = nullptr;
    void MissionClear() {
        ++calls;
        subcontrolsShownAtCall = subcontrols->activeSelf();
        completeShownAtCall = complete->activeSelf();
    }
};
// Binds the message name to the method. With this component gone from "UI Root", the same name is
// expected in the error log.
ENGINE_DEFINE_COMPONENT(ClearReceiver, t) {
    t.message("MissionClear", &ClearReceiver::MissionClear);
}

// Matches a substring, so tests don't depend on the full wording. SetUp empties the error list,
// which limits the search to the current test.
bool hasError(const std::string& part) {
    for (const auto& e : engine::Log::errors())
        if (e.find(part) != std::string::npos) return true;
    return false;
}

// Warnings written while the test runs.
std::vector<std::string>& warnings() {
    // A function-local static lets the sink lambda reach the list without capturing the fixture.
    // It outlives each test, so it has to be cleared by hand.
    static std::vector<std::string> w;
    return w;
}
bool hasWarning(const std::string& part) {
    for (const auto& e : warnings())
        if (e.find(part) != std::string::npos) return true;
    return false;
}

// Fixture for scenes built by hand from a few objects. The game keeps much of its mission state in
// statics that outlive a scene and a test, so SetUp puts the ones most tests rely on back to known
// values. Each test then sets its inputs, builds a HUD or a flight, and runs frames to let the
// components react.
class MissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        warnings().clear();
        // Only warnings are collected here. Errors are read back through Log::errors().
        engine::Log::setSink([](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Warning) warnings().push_back(m);
        });
        engine::Settings::setStore(store.get());
        engine::Input::reset();
        game::AdScript::requests().clear();
        Level_Manager::enemyCount = 0;
        // A valid variant, so a flight built without choosing one gets the first stock and no
        // warning.
        GlobalEngine::currentScene = 1;
        GlobalGameState::myhealth = GlobalGameState::maxHealth;
    }
    void TearDown() override {
        // Removes the sink so that messages logged after the test no longer land in the shared
        // list.
        engine::Log::setSink({});
        engine::Settings::setStore(nullptr);
        engine::Input::reset();
    }
    void frame() { engine.frame(1 / 60.f); }
    // Pointers held in a Hud or Flight belong to the scene they were built in, so build new ones
    // after each call.
    void newScene() { engine.setScene(std::make_unique<engine::Scene>("mission")); }
    engine::Scene& scene() { return engine.scene(); }

    // The mission counter, the panels and the screen controller stand-in.
    struct Hud {
        Level_Manager* manager;
        engine::UILabel* label;
        engine::SceneObject* subcontrols;
        engine::SceneObject* complete;
        ClearReceiver* receiver;
    };
    // Builds the HUD without running a frame. The references are filled in after the components
    // are added, so callers must run frame() only once this returns; the enemy total appears with
    // that first frame.
    Hud buildHud() {
        Hud h{};
        auto& root = scene().create("UI Root");
        h.receiver = root.addComponent<ClearReceiver>();
        h.label = scene().create("EnemyCount", &root).addComponent<engine::UILabel>();
        h.subcontrols = &scene().create("subcontrols", &root);
        h.complete = &scene().create("levelcomplete", &root);
        // Starts hidden, so finding it active later proves that the clear sequence showed it.
        h.complete->setActive(false);
        // The receiver watches the same two objects the manager switches, which is how it can
        // record their state at the moment of the message.
        h.receiver->subcontrols = h.subcontrols;
        h.receiver->complete = h.complete;
        scene().create("Ads").addComponent<game::AdScript>();
        h.manager = scene().create("LevelManager").addComponent<Level_Manager>();
        h.manager->leaveEnemyCount = h.label;
        h.manager->subcontrols = h.subcontrols;
        h.manager->levelcomplete = h.complete;
        return h;
    }

    // The helicopter with its three launchers, the touch controls, the camera and the state driver.
    struct Flight {
        engine::TouchController* ctrl;
        GlobalGameState* state;
        game::PlayerControl* player;
        game::WeaponLauncher *rockets, *gun, *guided;
    };
    // Builds the flight without running a frame. Because f is value-initialised, the player and
    // launcher pointers stay null when withPlayer is false, and the state driver then gets a null
    // player.
    Flight buildFlight(bool withPlayer = true) {
        Flight f{};
        f.ctrl = scene().create("_Touch Controller").addComponent<engine::TouchController>();
        auto* cam = scene().create("Main Camera").addComponent<engine::Camera>();
        if (withPlayer) {
            auto& heli = scene().create("Player");
            heli.transform().setPosition(engine::Vec3(0, 60, 0));
            auto& weapon = scene().create("weapon", &heli);
            f.rockets = scene().create("Missile", &weapon).addComponent<game::WeaponLauncher>();
            f.gun = scene().create("Bullet", &weapon).addComponent<game::WeaponLauncher>();
            f.guided = scene().create("Guided", &weapon).addComponent<game::WeaponLauncher>();
            f.player = heli.addComponent<game::PlayerControl>();
            // Only the guided launcher is handed over through a field. The polling test expects
            // the gun and rockets to fire as well, with no assignment here.
            f.player->gm_WeaponLauncher = f.guided;
        }
        f.state = scene().create("GameState").addComponent<GlobalGameState>();
        f.state->player = f.player;
        f.state->cam = cam;
        f.state->ctrl = f.ctrl;
        return f;
    }

    // Declared before the engine and therefore destroyed after it. Settings holds only a raw
    // pointer to the store, which TearDown withdraws while the store is still alive.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    engine::Engine engine;
};

TEST_F(MissionTest, StoredMissionNumberSetsTheEnemyTotal) {
    struct Case {
        int levels;  // 0: key absent
        int count;   // expected enemyCount, starting from 7
        bool writesEnemy;
    };
    // Missions 2, 4 and 5 set the total without storing "Enemy". The last three cases, an absent
    // key, 11 and -1, fall outside 1 to 10 and must leave the count at 7.
    const std::vector<Case> cases = {{1, 13, true},  {2, 24, false}, {3, 41, true}, {4, 33, false},
                                     {5, 11, false}, {6, 24, true},  {7, 22, true}, {8, 30, true},
                                     {9, 36, true},  {10, 19, true}, {0, 7, false}, {11, 7, false},
                                     {-1, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // Without this, the "Enemy" key stored by mission 1 would still be there for mission 2,
        // which expects it to be absent.
        store->deleteAll();
        warnings().clear();
        if (c.levels != 0) store->setInt("Levels", c.levels);
        // No mission has a total of 7, so this value surviving shows that the count was left
        // alone.
        Level_Manager::enemyCount = 7;
        newScene();
        Hud hud = buildHud();
        frame();
        EXPECT_EQ(Level_Manager::enemyCount, c.count);
        EXPECT_EQ(hud.label->text, "  " + std::to_string(c.count));
        EXPECT_EQ(store->hasKey("Enemy"), c.writesEnemy);
        if (c.writesEnemy) {
            EXPECT_EQ(store->getInt("Enemy"), c.count);
        }
        const bool valid = c.levels >= 1 && c.levels <= 10;
        // The warning is expected exactly when the number is invalid, so a valid mission that
        // warns fails too.
        EXPECT_EQ(hasWarning("\"Levels\""), !valid);
        EXPECT_TRUE(engine::Log::errors().empty());
        EXPECT_EQ(hud.receiver->calls, 0);
    }
}

TEST_F(MissionTest, ClearSequenceRunsOnceWhenTheCountReachesZero) {
    store->setInt("Levels", 3);
    Hud hud = buildHud();
    frame();
    EXPECT_EQ(hud.label->text, "  41");
    // 41 less 40 leaves one enemy, the last count at which nothing may be cleared yet.
    for (int i = 0; i < 40; ++i) --Level_Manager::enemyCount;
    frame();
    EXPECT_EQ(hud.label->text, "  1");
    EXPECT_EQ(hud.receiver->calls, 0);

    --Level_Manager::enemyCount;
    frame();
    EXPECT_EQ(hud.receiver->calls, 1);
    EXPECT_FALSE(hud.receiver->subcontrolsShownAtCall);  // controls hidden first,
    EXPECT_FALSE(hud.receiver->completeShownAtCall);     // the panel shown after the message
    EXPECT_FALSE(hud.subcontrols->activeSelf());
    EXPECT_TRUE(hud.complete->activeSelf());
    EXPECT_TRUE(hud.manager->missionClearFlag);
    EXPECT_EQ(game::AdScript::requests(), std::vector<std::string>{"ShowAdOnLevelCompleteOrPause"});

    // Never again in this scene, whatever the count does (it may go below zero).
    Level_Manager::enemyCount = 5;
    frame();
    // Going from 5 to below zero would trigger a second clear if a positive count armed the
    // sequence again.
    Level_Manager::enemyCount = -2;
    frame();
    frame();
    EXPECT_EQ(hud.label->text, "  -2");
    EXPECT_EQ(hud.receiver->calls, 1);
    EXPECT_EQ(game::AdScript::requests().size(), 1u);
    EXPECT_TRUE(engine::Log::errors().empty());
}

TEST_F(MissionTest, MissionWithoutMissionNumberDoesNotClearOnItsFirstFrame) {
    Hud hud = buildHud();  // fresh process: no "Levels", enemyCount 0
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(hud.receiver->calls, 0);
    EXPECT_TRUE(hud.subcontrols->activeSelf());
    EXPECT_FALSE(hud.manager->missionClearFlag);
    EXPECT_TRUE(game::AdScript::requests().empty());
    EXPECT_TRUE(hasWarning("\"Levels\""));
    // Once the count has been above zero in the scene, reaching zero clears as usual.
    Level_Manager::enemyCount = 1;
    // This frame is needed for the manager to see the count above zero. Without it the count would
    // be zero in every frame and nothing would clear.
    frame();
    Level_Manager::enemyCount = 0;
    frame();
    EXPECT_EQ(hud.receiver->calls, 1);
}

TEST_F(MissionTest, ClearWithoutScreenControllerLogsAndStillShowsThePanel) {
    store->setInt("Levels", 1);
    Hud hud = buildHud();
    // Removes only the component. "UI Root" itself stays, so the message finds an object with
    // nothing to receive it.
    scene().destroy(hud.receiver);
    // Lets the manager load mission 1's total of 13 first, so that the zero set next counts as a
    // clear.
    frame();
    Level_Manager::enemyCount = 0;
    frame();
    EXPECT_TRUE(hasError("MissionClear"));
    EXPECT_TRUE(hud.complete->activeSelf());
    EXPECT_EQ(game::AdScript::requests().size(), 1u);
}

TEST_F(MissionTest, VariantChoosesTheAmmunitionStock) {
    struct Case {
        int variant, bullets, rockets, guided;
    };
    // The cases sit on both sides of the bullet change. Variant 21 is index 20: 1200 bullets and
    // third in its triple, so 200 rockets. Variant 22 is index 21: 1500 bullets and first in its
    // triple, so 500 rockets.
    for (const Case c : {Case{1, 1200, 500, 100}, Case{2, 1200, 300, 50}, Case{21, 1200, 200, 50},
                         Case{22, 1500, 500, 100}, Case{29, 1500, 300, 50}, Case{30, 1500, 200, 50}}) {
        SCOPED_TRACE(c.variant);
        GlobalEngine::currentScene = c.variant;
        newScene();
        buildFlight();
        frame();
        EXPECT_EQ(GlobalGameState::c_bulletCount, c.bullets);
        EXPECT_EQ(GlobalGameState::c_missileCount, c.rockets);
        EXPECT_EQ(GlobalGameState::c_guideMissileCount, c.guided);
    }
    // The tables follow the triples: rockets and guided missiles by position, more bullets on the last maps.
    const int rockets[3] = {500, 300, 200}, guided[3] = {100, 50, 50};
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(GlobalGameState::g_bulletCount[i], i < 21 ? 1200 : 1500);
        EXPECT_EQ(GlobalGameState::g_missileCount[i], rockets[i % 3]);
        EXPECT_EQ(GlobalGameState::g_guideMissileCount[i], guided[i % 3]);
    }
}

TEST_F(MissionTest, MissionOpenedWithoutAVariantFliesWithTheFirstStock) {
    // Values just below, just above and well below the valid range of 1 to 30.
    for (int variant : {0, 31, -4}) {
        SCOPED_TRACE(variant);
        warnings().clear();
        // Leftovers that differ from the first stock, so the values checked below must have been
        // loaded afresh.
        GlobalGameState::c_bulletCount = 3;
        GlobalGameState::c_missileCount = 0;
        GlobalGameState::c_guideMissileCount = 0;
        GlobalEngine::currentScene = variant;
        newScene();
        buildFlight();
        frame();
        EXPECT_EQ(GlobalGameState::c_bulletCount, 1200);
        EXPECT_EQ(GlobalGameState::c_missileCount, 500);
        EXPECT_EQ(GlobalGameState::c_guideMissileCount, 100);
        EXPECT_TRUE(hasWarning("currentScene"));
        EXPECT_EQ(GlobalEngine::currentScene, variant);  // only the stock is chosen, not the variant
    }
}

TEST_F(MissionTest, SecondMissionWithoutRestartResetsOnlyTheMissionValues) {
    GlobalEngine::currentScene = 22;
    buildFlight();
    frame();
    // Stands for a damaged helicopter with spent ammunition. None of these values may carry over
    // into the next mission.
    GlobalGameState::myhealth = 415;
    GlobalGameState::c_bulletCount = 7;
    GlobalGameState::c_missileCount = 0;
    GlobalEngine::maxLevel = 9;
    GlobalEngine::soundEnable = false;
    GlobalEngine::musicEnable = false;

    GlobalEngine::currentScene = 21;
    newScene();
    buildFlight();
    frame();
    EXPECT_EQ(GlobalGameState::myhealth, 1000.0f);
    EXPECT_EQ(GlobalGameState::c_bulletCount, 1200);
    EXPECT_EQ(GlobalGameState::c_missileCount, 200);
    EXPECT_EQ(GlobalGameState::c_guideMissileCount, 50);
    EXPECT_EQ(GlobalEngine::maxLevel, 9);
    EXPECT_FALSE(GlobalEngine::soundEnable);
    EXPECT_FALSE(GlobalEngine::musicEnable);
    // SetUp does not reset these statics, so the test restores them itself to keep them from
    // leaking into later tests.
    GlobalEngine::maxLevel = 0;
    GlobalEngine::soundEnable = GlobalEngine::musicEnable = true;
}

TEST_F(MissionTest, CreationPublishesTexturesAndLogsMissingReferences) {
    // The library is a single shared instance, so these textures stay registered after the test.
    // The names are distinct to avoid clashing with others.
    engine::TextureLibrary::instance().add(engine::Texture::solid("bar_bg_test", engine::Vec4(0, 0, 0, 1)));
    engine::TextureLibrary::instance().add(engine::Texture::solid("bar_fill_test", engine::Vec4(1, 0, 0, 1)));
    Flight f = buildFlight();
    // The names are set before the first frame because the textures are looked up and published at
    // creation.
    f.state->_healthbarBG = "bar_bg_test";
    f.state->_healthbarHat = "bar_fill_test";
    frame();
    EXPECT_TRUE(engine::Log::errors().empty());
    ASSERT_TRUE(GlobalGameState::healthbarBG);
    EXPECT_EQ(GlobalGameState::healthbarBG->name(), "bar_bg_test");
    ASSERT_TRUE(GlobalGameState::healthbarHat);
    EXPECT_EQ(GlobalGameState::healthbarHat->name(), "bar_fill_test");

    newScene();
    scene().create("GameState").addComponent<GlobalGameState>();
    frame();  // no controller, no camera: logged, and the frames go on
    frame();
    EXPECT_TRUE(hasError("Camera not assigned!"));
    EXPECT_TRUE(hasError("Touch controller not assigned"));
}

TEST_F(MissionTest, ControlsArePolledAndDrawnWithAndWithoutThePlayer) {
    Flight f = buildFlight();
    // The scripted zones stay pressed until the list is replaced, so both frames below see all
    // three held.
    engine::Input::scripted().zones = {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE,
                                       GlobalGameState::ZONE_GUIDEMISSILE};
    engine::Draw2D& draw = engine::Draw2D::current();
    draw.resetCount();
    frame();
    frame();
    EXPECT_EQ(f.gun->shootCalls, 2);
    EXPECT_EQ(f.rockets->shootCalls, 2);
    EXPECT_EQ(f.guided->shootCalls, 2);
    // Two frames were drawn since the reset, so half the count is the cost of one frame. It is the
    // yardstick for the frames without a player.
    const int perFrame = draw.drawCount() / 2;
    EXPECT_GT(perFrame, 0);

    engine::Input::scripted().zones = {GlobalGameState::ZONE_BULLET};
    frame();
    EXPECT_EQ(f.gun->shootCalls, 3);
    EXPECT_EQ(f.rockets->shootCalls, 2);

    // The launchers hang under this object, so from here on the test reads only the touch
    // controller from f.
    scene().destroy(&f.player->object());  // the helicopter is shot down
    // Runs one frame before the count is reset, so the frame in which the helicopter disappears is
    // left out of the comparison.
    frame();
    draw.resetCount();
    engine::Input::scripted().zones = {GlobalGameState::ZONE_MISSILE};
    frame();
    frame();
    EXPECT_TRUE(f.ctrl->zone(GlobalGameState::ZONE_MISSILE).pressed());  // still polled and updated
    EXPECT_FALSE(f.ctrl->zone(GlobalGameState::ZONE_BULLET).pressed());
    EXPECT_EQ(draw.drawCount(), 2 * perFrame);  // and drawn
}

TEST_F(MissionTest, CountdownmissileDrivesTheControlsButNotThePlayer) {
    Flight f = buildFlight();
    // With the usual driver switched off, any polling or drawing seen below comes from
    // Countdownmissile.
    f.state->setEnabled(false);
    auto* cd = scene().create("Countdown").addComponent<game::Countdownmissile>();
    cd->player = f.player;
    cd->ctrl = f.ctrl;
    cd->cam = f.state->cam;
    // This class has its own myhealth, separate from the one in GlobalGameState. Starting at 3
    // makes the reset to 1000 visible.
    game::Countdownmissile::myhealth = 3;
    GlobalGameState::myhealth = 500;
    engine::Input::scripted().zones = {GlobalGameState::ZONE_BULLET};
    engine::Draw2D::current().resetCount();
    frame();
    frame();
    EXPECT_TRUE(f.ctrl->zone(GlobalGameState::ZONE_BULLET).pressed());
    EXPECT_GT(engine::Draw2D::current().drawCount(), 0);
    // The bullet zone is pressed and a player is assigned, yet the gun must not fire, since this
    // driver does not pass input on to the player.
    EXPECT_EQ(f.gun->shootCalls, 0);
    EXPECT_EQ(game::Countdownmissile::myhealth, 1000.0f);
    EXPECT_EQ(game::Countdownmissile::BULLETPOWER, 5);
}

}  // namespace
