// Mission outcomes: the failure and clear sequences with their waits in game time, the progress they
// store, and the replay, next and menu buttons of the pause, failed and complete panels.
#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/touch/TouchController.h"
#include "game/weapons/Crosshair.h"

namespace flowtest {
namespace {

class Outcome : public FlowTest {
  protected:
    // Makes a new scene and returns its controller. A test that loops over cases calls this once
    // per case and must use the new reference, since the old one belongs to the scene before. The
    // name matters to the replay buttons, which load the current scene by name.
    AllGUI& mission(const std::string& name = "Sea") {
        newScene(name);
        auto& gui = addController();
        auto& player = add("Player");
        player.addComponent<game::Crosshair>();
        player.addComponent<engine::AudioSource>()->clip = nullptr;
        addMusic(add("Music Audio"));
        add("_Touch Controller").addComponent<engine::TouchController>();
        // The three outcome panels start hidden, so a panel found active later was shown by the
        // code under test or by the test itself.
        for (auto* r : {&gui.leevelfailed, &gui.leevelcomplete, &gui.pausepanel}) {
            *r = ref(add("panel"));
            (*r)->setActive(false);
        }
        // The controls are left active, which is what lets the clear test see them being hidden.
        for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
            *r = ref(add("control"));
        frame();
        gui.objfuntion();
        return gui;
    }
    // Looks the player up afresh on each call and does not check for null, so it must not be
    // called once the player has been destroyed.
    bool crosshairOn() { return scene().find("Player")->getComponent<game::Crosshair>()->enabled(); }
    bool touchOn() {
        return scene().find("_Touch Controller")->getComponent<engine::TouchController>()->enabled();
    }
    // Turns seconds into whole frames at 60 per second; the added half rounds to the nearest, so
    // 4.8 gives 288 frames and 0 gives none.
    void runFor(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(Outcome, FailureShowsThePanelAtOnceAndSettlesAfterFiveSeconds) {
    auto& gui = mission();
    // Muted first, so that the volume of 1 read below can only come from the failure sequence.
    game::flow::setListenerVolume(0);
    gui.MissionFail();
    EXPECT_EQ(gui.currentState, GS::PreState);
    EXPECT_FALSE(touchOn());
    EXPECT_EQ(takeAds(), std::vector<std::string>{"ShowAdLevelFailORExitORLoading"});
    frame();
    EXPECT_TRUE(gui.leevelfailed->activeSelf());
    EXPECT_EQ(game::flow::listenerVolume(), 1);
    // With the frame above this makes 289 frames, about 4.82 s, just short of the five second
    // wait. The 18 frames further down bring it to 307, about 5.12 s, just past it.
    runFor(4.8f);
    EXPECT_EQ(gui.currentState, GS::PreState);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(crosshairOn());
    runFor(0.3f);
    EXPECT_EQ(gui.currentState, GS::Fail);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(gui.leevelfailed->activeSelf());
    EXPECT_FALSE(crosshairOn());
}

TEST_F(Outcome, AFrozenGameHoldsTheWait) {
    auto& gui = mission();
    gui.MissionFail();
    runFor(2);
    engine::Time::setTimeScale(0);  // paused during the wait
    // Twenty seconds of frames at time scale 0 add nothing to the wait. Only the 2 s before and
    // the 3.1 s after count, 5.1 s together, so the failure settles in the last stretch.
    runFor(20);
    EXPECT_EQ(gui.currentState, GS::PreState);
    engine::Time::setTimeScale(1);
    runFor(3.1f);
    EXPECT_EQ(gui.currentState, GS::Fail);
}

TEST_F(Outcome, ClearHidesTheControlsThenStoresTheProgressAfterOneSecond) {
    auto& gui = mission();
    GlobalEngine::currentScene = 5;
    GlobalEngine::maxLevel = 3;
    // The music has to be playing beforehand for the paused state checked at the end to mean
    // anything.
    scene().find("Music Audio")->getComponent<engine::AudioSource>()->Play();
    gui.MissionClear();
    EXPECT_EQ(gui.currentState, GS::PreState);
    EXPECT_FALSE(touchOn());
    frame();
    for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
        EXPECT_FALSE((*r)->activeSelf());
    // One frame plus 54 is about 0.92 s, so nothing may be stored yet; the next 12 frames pass the
    // one second mark.
    runFor(0.9f);
    EXPECT_FALSE(store->hasKey("MaxLevel"));
    EXPECT_EQ(GlobalEngine::maxLevel, 3);
    runFor(0.2f);
    EXPECT_EQ(gui.currentState, GS::Complete);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(crosshairOn());
    EXPECT_EQ(GlobalEngine::maxLevel, 6);
    EXPECT_EQ(store->getInt("MaxLevel"), 6);
    EXPECT_TRUE(scene().find("Music Audio")->getComponent<engine::AudioSource>()->isPaused());
    EXPECT_FALSE(gui.leevelcomplete->activeSelf());  // the level manager shows it, not the routine
    EXPECT_TRUE(takeAds().empty());
}

// The new maximum is the larger of the old one and the mission number plus one, capped at 30.
// Mission 5 with maximum 3 gives 6, mission 2 with 9 stays at 9, and mission 30 would give 31 but
// stops at 30. An old value of 50 is also brought down to 30. The result is written to the store
// even when it has not risen.
TEST_F(Outcome, ProgressRule) {
    struct Case {
        int variant, before, after;
    } cases[] = {{5, 3, 6},   {2, 9, 9},   {30, 12, 30}, {7, 30, 30},
                 {1, 50, 30}, {29, 1, 30}, {1, 1, 2},    {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        auto& gui = mission();
        GlobalEngine::currentScene = c.variant;
        GlobalEngine::maxLevel = c.before;
        gui.MissionClear();
        runFor(1.1f);
        EXPECT_EQ(GlobalEngine::maxLevel, c.after);
        EXPECT_EQ(store->getInt("MaxLevel"), c.after);
    }
}

// A tap on "Next" or "Menu" within the clear's wait would leave before the progress is stored: the
// complete panel's buttons wait until their screen has settled. A failure stores nothing, so the failed
// panel's buttons answer from the moment it shows, unless a clear is settling too. Leaving by the pause
// panel during the clear's wait still stores nothing.
TEST_F(Outcome, OutcomeButtonsAnswerOnceThereIsNothingLeftToStore) {
    using Handler = void (AllGUI::*)();
    struct Case {
        const char* name;
        Handler handler;
        bool clear;  // the clear sequence, else the failure
    } cases[] = {
        {"PressedNextLevelLevelClear", &AllGUI::PressedNextLevelLevelClear, true},
        {"PressedReplayLevelClear", &AllGUI::PressedReplayLevelClear, true},
        {"PressedMenuLevelClear", &AllGUI::PressedMenuLevelClear, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& gui = mission();
        // Every case ends with the same stored value, 5, so the store is emptied to keep one case
        // from passing on the value left by the case before.
        store->deleteAll();
        GlobalEngine::currentScene = 4;
        GlobalEngine::maxLevel = 4;
        gui.MissionClear();
        loads.clear();
        // Each press is followed by one frame, so the three parts take 1, 25 and 28 frames: 54 in
        // all, or 0.9 s. The 0.2 s after the loop then carries the clear past its one second wait.
        for (float part : {0.0f, 0.4f, 0.45f}) {  // pressed at once, and on till near the end of the wait
            runFor(part);
            (gui.*c.handler)();
            frame();
        }
        EXPECT_TRUE(loads.empty());
        EXPECT_EQ(gui.currentState, GS::PreState);
        runFor(0.2f);
        ASSERT_EQ(gui.currentState, GS::Complete);
        EXPECT_EQ(store->getInt("MaxLevel"), 5);
        (gui.*c.handler)();
        // A handler only asks for the load; the request appears in loads once the frame has run.
        frame();
        EXPECT_EQ(loads.size(), 1u);
    }

    // Out of ammunition: pressed on the failure's first frame, and late in its wait.
    struct Failed {
        const char* name;
        Handler handler;
        float after;
        const char* load;
        GS state;
    } failed[] = {
        {"replay at once", &AllGUI::PressedReplayLevelFailed, 0, "Sea", GS::InGame},
        {"menu at once", &AllGUI::PressedMenuLevelFailed, 0, "main menu", GS::MainMenu},
        {"replay late in the wait", &AllGUI::PressedReplayLevelFailed, 4.5f, "Sea", GS::InGame},
    };
    for (const Failed& c : failed) {
        SCOPED_TRACE(c.name);
        auto& gui = mission();
        gui.MissionFail();
        // The failed panel is shown during this first frame, so the earliest possible press comes
        // after it.
        frame();
        runFor(c.after);
        ASSERT_TRUE(gui.leevelfailed->activeSelf());
        ASSERT_EQ(gui.currentState, GS::PreState);
        loads.clear();
        (gui.*c.handler)();
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{c.load});
        EXPECT_FALSE(gui.leevelfailed->activeSelf());
        EXPECT_EQ(gui.currentState, c.state);
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }

    // Shot down while the clear settles: the failed panel waits with the complete one, so that the
    // progress is stored first.
    {
        auto& gui = mission();
        GlobalEngine::currentScene = 4;
        GlobalEngine::maxLevel = 4;
        gui.MissionClear();
        // Shown by hand, in place of the helicopter, while the clear's wait is already running.
        gui.leevelfailed->setActive(true);
        loads.clear();
        runFor(0.5f);
        gui.PressedReplayLevelFailed();
        frame();
        EXPECT_TRUE(loads.empty());
        runFor(0.6f);
        ASSERT_EQ(gui.currentState, GS::Complete);
        gui.PressedReplayLevelFailed();
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{"Sea"});
        EXPECT_EQ(store->getInt("MaxLevel"), 5);
    }

    // Shot down, the helicopter shows the failed panel itself, with no wait: its buttons answer at once,
    // but not under the mission-exit dialog.
    {
        auto& shotDown = mission();
        shotDown.leevelfailed->setActive(true);
        // The dialog object is active as soon as it is added, and that alone holds back both
        // buttons, until it is hidden below.
        shotDown.exitpanel = ref(add("Exit Game1"));
        loads.clear();
        shotDown.PressedReplayLevelFailed();
        shotDown.PressedMenuLevelFailed();
        frame();
        EXPECT_TRUE(loads.empty());
        shotDown.exitpanel->setActive(false);
        shotDown.PressedReplayLevelFailed();
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{"Sea"});
    }

    auto& gui = mission();
    store->deleteAll();
    GlobalEngine::currentScene = 4;
    GlobalEngine::maxLevel = 4;
    gui.MissionClear();
    runFor(0.5f);
    gui.PressedPause();
    // From here a requested load really replaces the scene, where the earlier cases only record
    // its name. The pending clear must end with its scene, so the later checks read the store and
    // GlobalEngine and leave gui alone.
    replaceScenes = true;
    gui.PressedMenuPause();
    frame();
    ASSERT_EQ(scene().name(), "main menu");
    // Two seconds is well beyond what remained of the clear's wait, so a routine that had survived
    // the scene change would have stored 5 by now.
    runFor(2);
    EXPECT_FALSE(store->hasKey("MaxLevel"));
    EXPECT_EQ(GlobalEngine::maxLevel, 4);
}

// The player carries the crosshair and an audio source, so the clear sequence has to cope with
// finding neither. The expected 2 is mission 1 plus one, which holds only while the maximum is no
// higher than 2 at the start.
TEST_F(Outcome, ClearWithoutThePlayerStillSettles) {
    auto& gui = mission();
    scene().destroy(scene().find("Player"));
    frame();
    GlobalEngine::currentScene = 1;
    gui.MissionClear();
    runFor(1.1f);
    EXPECT_EQ(gui.currentState, GS::Complete);
    EXPECT_EQ(store->getInt("MaxLevel"), 2);
}

TEST_F(Outcome, ButtonHandlerSteps) {
    using Handler = void (AllGUI::*)();
    struct Case {
        const char* name;
        Handler handler;
        int panel;  // 0 pause, 1 failed, 2 complete
        // Read right after the handler, before any frame. "Next" alone leaves the game frozen; the
        // other buttons set the scale back to 1.
        float timeScale;
        const char* load;
        GS state;
        bool removesBanner;
        int nextjao;
    } cases[] = {
        {"PressedReplayPause", &AllGUI::PressedReplayPause, 0, 1, "Desert 1", GS::InGame, false, 0},
        {"PressedMenuPause", &AllGUI::PressedMenuPause, 0, 1, "main menu", GS::MainMenu, true, 0},
        {"PressedReplayLevelFailed", &AllGUI::PressedReplayLevelFailed, 1, 1, "Desert 1", GS::InGame, false,
         0},
        {"PressedMenuLevelFailed", &AllGUI::PressedMenuLevelFailed, 1, 1, "main menu", GS::MainMenu, true, 0},
        {"PressedNextLevelLevelClear", &AllGUI::PressedNextLevelLevelClear, 2, 0, "main menu", GS::InGame,
         true, 1},
        {"PressedReplayLevelClear", &AllGUI::PressedReplayLevelClear, 2, 1, "Desert 1", GS::InGame, false, 0},
        {"PressedMenuLevelClear", &AllGUI::PressedMenuLevelClear, 2, 1, "main menu", GS::MainMenu, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Static, so it outlives the scene: without this reset the 1 set by "Next" would carry
        // over into the rows after it.
        AllGUI::nextjao = 0;
        // A name other than the default shows that replay loads the scene it is in and not a fixed
        // one.
        auto& gui = mission("Desert 1");
        engine::Ref<engine::SceneObject>* panels[] = {&gui.pausepanel, &gui.leevelfailed,
                                                      &gui.leevelcomplete};
        (*panels[c.panel])->setActive(true);
        // Time and sound are both stopped first, so that a handler which restores them can be told
        // from one which does nothing.
        engine::Time::setTimeScale(0);
        game::flow::setListenerVolume(0);
        const GS settled[] = {GS::Pause, GS::Fail, GS::Complete};
        // The settled state is set directly, skipping the waits, because the complete panel's
        // buttons do not answer before it. This array and panels share the order given by the
        // panel field.
        gui.currentState = settled[c.panel];
        takeAds();
        loads.clear();
        (gui.*c.handler)();
        EXPECT_FALSE((*panels[c.panel])->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        EXPECT_EQ(gui.currentState, c.state);
        EXPECT_EQ(game::flow::listenerVolume(), 1);
        EXPECT_EQ(AllGUI::nextjao, c.nextjao);
        const auto ads = takeAds();
        EXPECT_EQ(ads, c.removesBanner ? std::vector<std::string>{"RemoveTopRightBanner"}
                                       : std::vector<std::string>{});
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{c.load});  // after the frame, never during it
    }
}

}  // namespace
}  // namespace flowtest
