// The screen controller's creation step in the main menu and in a mission, the lock images, the back
// key in every state and the small screen helpers.
#include <set>

#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/SpringPanel.h"

namespace flowtest {
namespace {

// Puts the screen controller into menu and mission scenes and checks how its creation step, the
// back key and its helpers change state, time scale, panels, ads and loads. A test builds the
// scene, may preset values that the creation step must overwrite, runs one frame to trigger that
// step and then acts. springTarget() tells where a panel is being sent: 0 is in view, 2000 out of
// view, and -1 means no such object or no enabled spring. mainMenu() appends its lock images to
// imgs, so tests that build several menus clear that list in between.
float springTarget(engine::Scene& s, const std::string& path) {
    engine::SceneObject* o = s.find(path, true);
    if (!o) return -1;
    auto* sp = o->getComponent<engine::SpringPanel>();
    return sp && sp->enabled() ? sp->target.x : -1;
}

class ScreenState : public FlowTest {
  protected:
    // Main menu with the listener object and the ten lock images (img1 hidden, the rest shown, as a
    // scene would start).
    AllGUI& mainMenu() {
        newScene("main menu");
        auto& gui = addController();
        // Starts at height 5, which is neither expected result, so both 0 and -10000 must have
        // been written by the creation step.
        add("Music Audio").transform().setLocalPosition(engine::Vec3(0, 5, 0));
        for (int i = 1; i <= 10; ++i) {
            auto& img = add("img" + std::to_string(i));
            // One image differs from the others so that "left as the scene had it" can be told
            // from "all shown" and "all hidden".
            img.setActive(i != 1);
            imgs.push_back(&img);
        }
        // Takes the first ten entries, so imgs must be empty when mainMenu() is called; otherwise
        // the fields would be bound to images of an earlier scene.
        gui.img1 = ref(*imgs[0]), gui.img2 = ref(*imgs[1]), gui.img3 = ref(*imgs[2]),
        gui.img4 = ref(*imgs[3]);
        gui.img5 = ref(*imgs[4]), gui.img6 = ref(*imgs[5]), gui.img7 = ref(*imgs[6]),
        gui.img8 = ref(*imgs[7]);
        gui.img9 = ref(*imgs[8]), gui.img10 = ref(*imgs[9]);
        gui.exitpanel = ref(add("Exit Game"));
        gui.exitpanel->setActive(false);
        gui.soundon = ref(add("Sound On"));
        gui.soundoff = ref(add("Sound Off"));
        add("MainMenu");
        add("SelectLevel").transform().setLocalPosition(engine::Vec3(2000, 0, 0));
        // The back key sends every briefing away, so all seven have to exist for its check.
        for (int i = 1; i <= 7; ++i) add("Mission" + std::to_string(i) + "Briefing");
        return gui;
    }
    AllGUI& mission(const std::string& name = "Sea") {
        newScene(name);
        auto& gui = addController();
        auto& music = add("Music Audio");
        music.addComponent<engine::AudioSource>();
        auto& cam = add("Camera", scene().find("UI Root"));
        add("Pause", &cam).transform().setLocalPosition(engine::Vec3(2000, 0, 0));
        add("_Touch Controller").addComponent<engine::TouchController>();
        gui.soundon = ref(add("soundon"));
        gui.soundoff = ref(add("soundoff"));
        // Both icons start hidden, which makes it visible when the creation step shows both of
        // them.
        gui.soundon->setActive(false);
        gui.soundoff->setActive(false);
        gui.pausepanel = ref(add("pausepanel"));
        gui.objpanel = ref(add("objpanel"));
        for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
            *r = ref(add("control"));
        return gui;
    }
    std::vector<engine::SceneObject*> imgs;
};

TEST_F(ScreenState, MainMenuCreationFreezesRestoresSoundAndProgress) {
    // Without a stored key the sound is on. Of the stored values only 1 means on: 2 and -1 count
    // as off, just as 0 does.
    struct Case {
        bool stored;
        int sound;
        bool on;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}, {true, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        store->deleteAll();
        if (c.stored) store->setInt("Sound", c.sound);
        // Preset to the opposite of the expected result, so a creation step that left the flag
        // alone would fail.
        GlobalEngine::soundEnable = !c.on;
        auto& gui = mainMenu();
        // Likewise a wrong state on purpose, which creation has to replace with MainMenu.
        gui.currentState = GS::Pause;
        frame();
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_EQ(AllGUI::live(), &gui);
        EXPECT_EQ(gui.currentState, GS::MainMenu);
        EXPECT_EQ(GlobalEngine::soundEnable, c.on);
        EXPECT_EQ(scene().find("Music Audio")->transform().localPosition().y, c.on ? 0.f : -10000.f);
        EXPECT_EQ(GlobalEngine::maxLevel, 1);  // no "MaxLevel" stored
        EXPECT_EQ(gui.soundon->activeSelf(), c.on);
        EXPECT_EQ(gui.soundoff->activeSelf(), !c.on);
        imgs.clear();
    }
}

TEST_F(ScreenState, LockImagesFollowTheProgress) {
    // maxLevel -> number of lock images hidden from the first (0: the scene's own state kept).
    const std::pair<int, int> cases[] = {{-3, 0}, {1, 0},  {2, 2},   {4, 2},   {5, 3},  {7, 3},  {8, 4},
                                         {10, 4}, {11, 5}, {14, 6},  {17, 7},  {19, 7}, {20, 8}, {22, 8},
                                         {23, 9}, {25, 9}, {26, 10}, {30, 10}, {99, 10}};
    // From progress 2 on, two images are hidden and one more for every three further levels, up to
    // ten: (maxLevel - 2) / 3 + 2 in whole numbers. Progress 19 gives 17 / 3 = 5, plus 2 is 7;
    // progress 20 gives 8. Below 2 nothing is touched.
    for (auto [maxLevel, hidden] : cases) {
        SCOPED_TRACE(maxLevel);
        store->setInt("MaxLevel", maxLevel);
        mainMenu();
        frame();
        // The stored number is taken over as it is, even -3 or 99; the limit of ten concerns the
        // images alone.
        EXPECT_EQ(GlobalEngine::maxLevel, maxLevel);
        for (int i = 1; i <= 10; ++i) {
            const bool shownInScene = i != 1;
            // With nothing hidden by progress, image 1 is still expected hidden, because the scene
            // started that way.
            const bool expectShown = hidden == 0 ? shownInScene : i > hidden;
            EXPECT_EQ(imgs[static_cast<std::size_t>(i - 1)]->activeSelf(), expectShown) << "img" << i;
        }
        imgs.clear();
    }
}

TEST_F(ScreenState, MissionCreationSetsUpSoundAndMusic) {
    for (bool sound : {true, false})
        for (bool music : {true, false}) {
            SCOPED_TRACE(std::to_string(sound) + std::to_string(music));
            // No switch is stored here: the mission takes both settings from these static flags,
            // which outlive the scene change.
            GlobalEngine::soundEnable = sound;
            GlobalEngine::musicEnable = music;
            auto& gui = mission();
            gui.currentState = GS::MainMenu;
            frame();
            EXPECT_EQ(gui.currentState, GS::InGame);
            EXPECT_EQ(engine::Time::timeScale(), 0);
            EXPECT_EQ(scene().find("Music Audio")->transform().localPosition().y, sound ? 0.f : -10000.f);
            // With sound effects off both icons of the switch are shown.
            EXPECT_EQ(gui.soundon->activeSelf(), !sound);
            EXPECT_EQ(gui.soundoff->activeSelf(), !sound);
            // Creation mutes the source and does not disable it, unlike the music switch pressed
            // during play.
            EXPECT_EQ(scene().find("Music Audio")->getComponent<engine::AudioSource>()->mute, !music);
        }
}

TEST_F(ScreenState, MissionStaysFrozenUntilTheOpeningPanelIsDismissed) {
    auto& gui = mission();
    frame();  // the creation step freezes the game from the next frame on
    // Read after the first frame, so that frame's own time step is not counted as movement during
    // the freeze.
    const float start = engine::Time::time();
    frames(30);
    EXPECT_EQ(engine::Time::time(), start);
    gui.objfuntion();
    EXPECT_FALSE(gui.objpanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    frames(30);
    // Thirty frames of 1/60 second make 0.5; the tolerance covers the rounding of the summed
    // steps.
    EXPECT_NEAR(engine::Time::time() - start, 0.5, 1e-3);
}

TEST_F(ScreenState, BackKeyInEveryState) {
    // menu chooses the scene to build, since the handlers need the panels of the screen the state
    // belongs to.
    struct Case {
        GS from;
        GS to;
        bool menu;
    } cases[] = {
        {GS::MainMenu, GS::Exit, true},
        {GS::Exit, GS::MainMenu, true},
        {GS::LevelSelect, GS::MainMenu, true},
        {GS::MissionBriefing, GS::LevelSelect, true},
        {GS::SequenceScreen, GS::SequenceScreen, true},
        {GS::InGame, GS::Pause, false},
        {GS::Pause, GS::InGame, false},
        {GS::Fail, GS::MainMenu, false},
        {GS::Complete, GS::Complete, false},
        {GS::PreState, GS::PreState, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AllGUI::stateName(c.from));
        AllGUI& gui = c.menu ? mainMenu() : mission();
        frame();
        if (!c.menu) gui.objpanel->setActive(false);  // play has started
        // Creation leaves time frozen, so it is set running for every state but Pause. The InGame
        // case can then see it drop to 0 and the Pause case see it rise to 1.
        engine::Time::setTimeScale(c.from == GS::Pause ? 0.f : 1.f);
        const float scaleBefore = engine::Time::timeScale();
        gui.currentState = c.from;
        // mainMenu() hides the exit panel, so the state alone would not match an open dialog.
        if (c.from == GS::Exit) gui.exitpanel->setActive(true);
        takeAds();
        loads.clear();
        back();
        EXPECT_EQ(gui.currentState, c.to);
        // Reading the ads empties the list, so they are kept once here for whichever case needs
        // them.
        const auto ads = takeAds();
        switch (c.from) {
            case GS::MainMenu:  // the exit dialog with its ads
                EXPECT_TRUE(gui.exitpanel->activeSelf());
                EXPECT_EQ(ads, (std::vector<std::string>{"ShowAdLevelFailORExitORLoading",
                                                         "RemoveTopRightBanner", "ShowBottomRightBanner"}));
                break;
            case GS::Exit:
                // Leaving a screen is a pair of moves: the old panel is sent to 2000 and the one
                // behind it back to 0.
                EXPECT_EQ(springTarget(scene(), "Exit Game"), 2000);
                EXPECT_EQ(springTarget(scene(), "MainMenu"), 0);
                break;
            case GS::LevelSelect:
                EXPECT_EQ(springTarget(scene(), "SelectLevel"), 2000);
                EXPECT_EQ(springTarget(scene(), "MainMenu"), 0);
                break;
            case GS::MissionBriefing:  // every briefing goes, shown or not
                for (int i = 1; i <= 7; ++i)
                    EXPECT_EQ(springTarget(scene(), "Mission" + std::to_string(i) + "Briefing"), 2000);
                EXPECT_EQ(springTarget(scene(), "SelectLevel"), 0);
                break;
            case GS::InGame:
                EXPECT_EQ(engine::Time::timeScale(), 0);
                EXPECT_EQ(springTarget(scene(), "UI Root/Camera/Pause"), 0);
                EXPECT_EQ(ads, std::vector<std::string>{"ShowAdOnLevelCompleteOrPause"});
                break;
            case GS::Pause:
                EXPECT_EQ(engine::Time::timeScale(), 1);
                EXPECT_FALSE(gui.pausepanel->activeSelf());
                break;
            case GS::Fail:  // the failed panel's menu button
                EXPECT_EQ(loads, std::vector<std::string>{"main menu"});
                break;
            // Reached by SequenceScreen, Complete and PreState, where the key must change neither
            // ads, loads nor time.
            default:  // nothing at all
                EXPECT_TRUE(ads.empty());
                EXPECT_TRUE(loads.empty());
                EXPECT_EQ(engine::Time::timeScale(), scaleBefore);
        }
        // The next menu scene fills imgs from the front again, so old pointers must not remain.
        imgs.clear();
    }
}

TEST_F(ScreenState, BackKeyTwiceInAMissionPausesAndResumes) {
    auto& gui = mission();
    frame();
    // Play is started the regular way here, not by setting the state, so the second press works on
    // whatever the first one left behind.
    gui.objfuntion();
    back();
    EXPECT_EQ(gui.currentState, GS::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    back();
    EXPECT_EQ(gui.currentState, GS::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(ScreenState, PauseSetupAndTheTouchControllerSwitch) {
    auto& gui = mission();
    frame();
    gui.objfuntion();
    auto* touch = scene().find("_Touch Controller")->getComponent<engine::TouchController>();
    gui.DisableGUIandControl();
    EXPECT_FALSE(touch->enabled());
    gui.EnableGUIandControl();
    EXPECT_TRUE(touch->enabled());

    // Hidden first, so the check below shows that pausesetup() itself brings the panel up.
    gui.pausepanel->setActive(false);
    gui.pausesetup();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(gui.pausepanel->activeSelf());
    for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
        EXPECT_FALSE((*r)->activeSelf());
    // All sound is silenced through the listener; resuming from pause is what sets this volume
    // back to 1.
    EXPECT_EQ(game::flow::listenerVolume(), 0);
}

TEST_F(ScreenState, HealthFailureLeavesTheStateInGame) {
    auto& gui = mission();
    frame();
    gui.playeroff();
    // The state does not become Fail here, so code that tests for GS::Fail will not notice this
    // kind of failure.
    EXPECT_EQ(gui.currentState, GS::InGame);
    // Wrapping the literal in a string makes this a comparison of text and not of pointers,
    // whatever type stateName() returns.
    EXPECT_EQ(AllGUI::stateName(GS::PreState), std::string("PreState"));
    // Pins the number behind the name: inserting a state before PreState would shift it and fail
    // here.
    EXPECT_EQ(static_cast<int>(GS::PreState), 9);
}

}  // namespace
}  // namespace flowtest
