// Pause and resume, the exit dialogs, the sound and music switches, the store and privacy links, the
// on-screen pause and exit textures and the settings screen's icons.
#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/gui/GuiTexture.h"
#include "engine/platform/UrlOpener.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/SpringPanel.h"
#include "game/flow/exitMission.h"
#include "game/flow/pause.h"
#include "game/flow/soundsystem.h"
#include "game/weapons/Crosshair.h"

namespace flowtest {
namespace {

// Drives the in-game menu handlers on small hand-built scenes and checks their effect on the
// engine. A mission scene is built under fixed object names, run for one frame and set in play;
// each test then presses a handler or taps a texture. Results are read back from spring targets,
// time scale, audio and touch components, the controller's state and the settings store. Time
// scale, listener volume and the sound and music flags are shared by the whole program rather than
// owned by a scene. Recorded ads and log lines pile up too, so tests drain them before the step
// they want to observe.
class PauseSettings : public FlowTest {
  protected:
    AllGUI& mission(bool withPlayer = true) {
        newScene("Snow");
        auto& gui = addController();
        auto& cam = add("Camera", scene().find("UI Root"));
        // Both panels start 2000 units to a side, so a spring target of 0 can only mean that a
        // handler called the panel in.
        add("Pause", &cam).transform().setLocalPosition(engine::Vec3(2000, 0, 0));
        add("Exit Game1", &cam).transform().setLocalPosition(engine::Vec3(-2000, 0, 0));
        if (withPlayer) {
            auto& player = add("Player");
            player.addComponent<game::Crosshair>();
            player.addComponent<engine::AudioSource>();
        }
        addMusic(add("Music Audio"));
        add("_Touch Controller").addComponent<engine::TouchController>();
        auto& guiRoot = add("GUI");
        auto* tex = add("pause", &guiRoot).addComponent<engine::GuiTexture>();
        // Covers x 10 to 70 and y 400 to 460; the tap at (40, 430) lands in its middle.
        tex->pixelInset = engine::Rect{10, 400, 60, 60};
        // The controller's references are filled in before the first frame, so they are already
        // set when its components start.
        gui.pausepanel = ref(add("pausepanel"));
        for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
            *r = ref(add("control"));
        frame();
        gui.objfuntion();
        // Start-up may have recorded ads; dropping them lets a test compare takeAds() with exactly
        // what its own presses caused.
        takeAds();
        return gui;
    }
    // Gives -1 when the panel has no enabled spring, a value that matches neither the shown
    // position 0 nor the parked ±2000. The object at the path must exist, as the lookup result is
    // used unchecked.
    float target(const std::string& path) {
        auto* sp = scene().find(path, true)->getComponent<engine::SpringPanel>();
        return sp && sp->enabled() ? sp->target.x : -1;
    }
    engine::AudioSource* audio(const std::string& name) {
        return scene().find(name)->getComponent<engine::AudioSource>();
    }
    bool touchOn() {
        return scene().find("_Touch Controller")->getComponent<engine::TouchController>()->enabled();
    }
    bool pauseTextureOn() { return scene().find("GUI/pause")->getComponent<engine::GuiTexture>()->enabled(); }
    // The tap goes in after the input frame opens and before the engine frame runs, so components
    // polling input see it in that engine frame.
    void tap(engine::Vec2 p) {
        engine::Input::beginFrame();
        engine::Input::injectTap(p);
        engine.frame(1 / 60.f);
    }
};

TEST_F(PauseSettings, PauseFreezesEverythingAndResumeBringsItBack) {
    auto& gui = mission();
    audio("Music Audio")->Play();
    gui.PressedPause();
    EXPECT_EQ(takeAds(), std::vector<std::string>{"ShowAdOnLevelCompleteOrPause"});
    EXPECT_EQ(target("UI Root/Camera/Pause"), 0);
    EXPECT_FALSE(scene().find("Player")->getComponent<game::Crosshair>()->enabled());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(audio("Music Audio")->isPaused());
    EXPECT_FALSE(touchOn());
    EXPECT_FALSE(pauseTextureOn());
    EXPECT_EQ(gui.currentState, GS::Pause);

    // Time scale is 0 during these frames, so the panel's spring has to move on unscaled time; the
    // position check after resuming depends on its having arrived at 0.
    frames(200);
    gui.pausepanel->setActive(true);
    // Controls, panel and volume are put in the opposite of the state expected after resuming,
    // otherwise the checks below could pass without the handler doing anything.
    for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
        (*r)->setActive(false);
    game::flow::setListenerVolume(0);
    logged.clear();
    gui.PressedResumePause();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    for (auto* r : {&gui.pausebutton, &gui.touchablecontrol, &gui.subcontrolss, &gui.guibuttons})
        EXPECT_TRUE((*r)->activeSelf());
    EXPECT_FALSE(gui.pausepanel->activeSelf());
    EXPECT_TRUE(scene().find("Player")->getComponent<game::Crosshair>()->enabled());
    EXPECT_TRUE(audio("Music Audio")->isPlaying());
    EXPECT_TRUE(loggedLine("Resume"));
    EXPECT_TRUE(touchOn());
    EXPECT_EQ(gui.currentState, GS::InGame);
    EXPECT_EQ(game::flow::listenerVolume(), 1);
    // Resume leaves the pause panel where it is, and brings the pause texture back.
    EXPECT_EQ(scene().find("UI Root/Camera/Pause")->transform().localPosition().x, 0);
    EXPECT_TRUE(pauseTextureOn());
}

// With no Player object there is no crosshair to switch off, and the handler must still get as far
// as the time scale, the music and the state.
TEST_F(PauseSettings, PauseAfterTheHelicopterIsGoneStillFreezesTheMusic) {
    auto& gui = mission(false);
    audio("Music Audio")->Play();
    gui.PressedPause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(audio("Music Audio")->isPaused());
    EXPECT_EQ(gui.currentState, GS::Pause);
}

TEST_F(PauseSettings, MissionExitDialog) {
    auto& gui = mission();
    gui.PressedExit1();
    EXPECT_EQ(target("UI Root/Camera/Exit Game1"), 0);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(touchOn());
    EXPECT_FALSE(pauseTextureOn());
    // Unlike pausing, the exit dialog freezes time without leaving the InGame state.
    EXPECT_EQ(gui.currentState, GS::InGame);
    gui.PressedYesExitGame1();
    // Time scale outlives the scene, so a value left at 0 would carry over into the menu.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    frame();
    EXPECT_EQ(loads, std::vector<std::string>{"main menu"});
}

TEST_F(PauseSettings, MainMenuExitDialog) {
    newScene("main menu");
    auto& gui = addController();
    gui.exitpanel = ref(add("Exit Game"));
    gui.exitpanel->setActive(false);
    add("MainMenu");
    add("_Touch Controller").addComponent<engine::TouchController>();
    frame();
    takeAds();
    back();
    EXPECT_EQ(gui.currentState, GS::Exit);
    EXPECT_TRUE(gui.exitpanel->activeSelf());
    back();  // declined with the back key: the dialog springs away
    EXPECT_EQ(gui.currentState, GS::MainMenu);
    frames(120);
    // An exact comparison: the spring must finish on its target, not merely come close to it.
    EXPECT_EQ(gui.exitpanel->transform().localPosition().x, 2000);
    back();  // asked again: it comes back into view
    EXPECT_EQ(gui.currentState, GS::Exit);
    frames(120);
    EXPECT_EQ(gui.exitpanel->transform().localPosition().x, 0);
    // Clears whatever the back presses recorded, so the list below holds only what declining
    // caused.
    takeAds();
    gui.PressedNoExitGame1();
    EXPECT_FALSE(gui.exitpanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);  // the menu runs from here on
    EXPECT_EQ(takeAds(), (std::vector<std::string>{"RemoveBottomRightBanner", "ShowTopRightBanner"}));
    // This is the menu's own handler and asks the engine to quit; the similarly named
    // PressedYesExitGame1 loads the main menu instead.
    gui.PressedYesExitGame();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(PauseSettings, SoundSwitchStoresAtOnceAndActsAtTheNextScene) {
    newScene("main menu");
    auto& gui = addController();
    add("Music Audio");
    gui.soundon = ref(add("soundon"));
    gui.soundoff = ref(add("soundoff"));
    frame();
    gui.SettingSound();
    EXPECT_FALSE(GlobalEngine::soundEnable);
    // The fallback is 1, so reading 0 proves that the key was really written.
    EXPECT_EQ(store->getInt("Sound", 1), 0);
    EXPECT_EQ(scene().find("Music Audio")->transform().localPosition().y, 0);  // not moved here
    gui.SettingSound();
    EXPECT_EQ(store->getInt("Sound"), 1);
    EXPECT_TRUE(gui.soundon->activeSelf());
    EXPECT_FALSE(gui.soundoff->activeSelf());
    // Third press: off, on, off. The stored value ends at 0, which gives the following scenes
    // something to apply.
    gui.SettingSound();
    // The next main menu reads it back; so does every mission started from it.
    newScene("main menu");
    addController();
    add("Music Audio");
    frame();
    // Switched-off sound shows as the music object being moved down to y -10000 when the scene
    // starts.
    EXPECT_EQ(scene().find("Music Audio")->transform().localPosition().y, -10000);
    newScene("Sea");
    addController();
    add("Music Audio");
    frame();
    EXPECT_EQ(scene().find("Music Audio")->transform().localPosition().y, -10000);
}

TEST_F(PauseSettings, MusicSwitchIsHeardAtOnce) {
    auto& gui = mission();
    gui.SettingMusic();
    EXPECT_FALSE(GlobalEngine::musicEnable);
    EXPECT_EQ(store->getInt("Music", 1), 0);
    // Music is switched by disabling the audio component in the running scene, whereas the sound
    // switch waits for the next scene.
    EXPECT_FALSE(audio("Music Audio")->enabled());
    gui.SettingMusic();
    EXPECT_EQ(store->getInt("Music"), 1);
    EXPECT_TRUE(audio("Music Audio")->enabled());
}

TEST_F(PauseSettings, LinksOpenHttpsStorePages) {
    std::vector<std::string> opened;
    // The launcher records the last argument, the address, and reports success without opening
    // anything. It holds a reference to the local list, so it is taken out again at the end of the
    // test.
    engine::UrlOpener::setUrlLauncherForTesting([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    newScene("main menu");
    auto& gui = addController();
    auto* settings = add("Settings").addComponent<game::soundsystem>();
    frame();
    struct Case {
        std::function<void()> press;
        // Null for the settings screen's buttons, where no log line is checked.
        const char* log;
        const char* path;
    } cases[] = {
        {[&] { gui.PressedMore(); }, "More button Pressed", "/store/apps/developer?id="},
        {[&] { gui.Pressedprivicy(); }, "privicy button Pressed", "/"},
        {[&] { gui.PressedRate(); }, "Rate button Pressed", "/store/apps/details?id="},
        {[&] { settings->moreaps(); }, nullptr, "/store/apps/developer?id="},
        {[&] { settings->Rateus(); }, nullptr, "/store/apps/details?id="},
    };
    for (const Case& c : cases) {
        opened.clear();
        logged.clear();
        c.press();
        // Stops here on a mismatch, because opened[0] is read next.
        ASSERT_EQ(opened.size(), 1u);
        SCOPED_TRACE(opened[0]);
        EXPECT_TRUE(engine::UrlOpener::isSafeHttpsUrl(opened[0]));
        EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
        EXPECT_NE(opened[0].find(c.path), std::string::npos);
        if (c.log) {
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.front(), c.log);  // written before the address is opened
        }
    }
    engine::UrlOpener::setUrlLauncherForTesting({});
}

TEST_F(PauseSettings, PauseTextureOnlyWhileTheGameRuns) {
    auto& gui = mission();
    auto& exitObj = add("exit", scene().find("GUI"));
    auto* exitTex = exitObj.addComponent<engine::GuiTexture>();
    // Covers x 100 to 160, clear of the pause texture's 10 to 70, so one tap can never hit both.
    exitTex->pixelInset = engine::Rect{100, 400, 60, 60};
    exitObj.addComponent<game::exitMission>();
    scene().find("GUI/pause")->addComponent<game::pause>();
    // Gives the components just added a frame to start before the first tap.
    frame();

    tap({200, 200});  // outside both
    EXPECT_EQ(gui.currentState, GS::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    tap({130, 430});  // the exit texture: the dialog, state unchanged
    EXPECT_EQ(target("UI Root/Camera/Exit Game1"), 0);
    EXPECT_EQ(gui.currentState, GS::InGame);
    EXPECT_EQ(engine::Time::timeScale(), 0);

    tap({40, 430});  // the pause texture while frozen: nothing
    EXPECT_EQ(gui.currentState, GS::InGame);
    EXPECT_TRUE(takeAds().empty());

    // Only the time scale changes between the two taps on the same spot, so it alone decides
    // whether the pause texture responds.
    engine::Time::setTimeScale(1);
    tap({40, 430});
    EXPECT_EQ(gui.currentState, GS::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(PauseSettings, SettingsScreenIcons) {
    newScene("main menu");
    auto* s = add("Settings").addComponent<game::soundsystem>();
    s->bgsound = ref(add("bg"));
    s->soundon = ref(add("son"));
    s->soundoff = ref(add("soff"));
    s->musicon = ref(add("mon"));
    s->musicoff = ref(add("moff"));
    frame();
    // One digit per icon, 1 for active. The steps below build on each other, so each expected
    // string depends on the one before.
    auto state = [&] {
        std::string out;
        for (auto* r : {&s->soundoff, &s->soundon, &s->musicoff, &s->musicon, &s->bgsound})
            out += (*r)->activeSelf() ? '1' : '0';
        return out;
    };
    // soundoff soundon musicoff musicon bgsound
    s->soundsystemoff();
    EXPECT_EQ(state(), "01111");
    s->soundsystemonn();
    // From 01111, switching on shows soundoff and hides soundon and the shared bgsound, giving
    // 10110; the music icons stay as they were.
    EXPECT_EQ(state(), "10110");
    s->musicsystemoff();
    // Music off hides musicoff and brings bgsound back, although sound was the switch that hid it:
    // 10110 becomes 10011.
    EXPECT_EQ(state(), "10011");
    s->musicsystemonn();
    EXPECT_EQ(state(), "10100");
    // These handlers change icons without writing either key, unlike the controller's SettingSound
    // and SettingMusic.
    EXPECT_FALSE(store->hasKey("Sound"));
    EXPECT_FALSE(store->hasKey("Music"));
}

}  // namespace
}  // namespace flowtest
