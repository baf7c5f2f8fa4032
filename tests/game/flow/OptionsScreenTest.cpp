// The options screen in the real main menu and mission scenes: it opens over the main menu and the
// pause panel and the back key closes it without moving the screen state; its buttons, the keyboard and
// the pad rebind, step values and keep the music switch in step with the music slider.
#include <filesystem>

#include "FlowFixture.h"
#include "engine/input/Bindings.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/GameTypes.h"
#include "game/ui/Options.h"
#include "game/ui/OptionsMenu.h"

namespace flowtest {
namespace {

using engine::Action;
using engine::Bindings;
using game::OptionsMenu;
using Device = Bindings::Device;

class OptionsScreen : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        Bindings::resetToDefaults();
        engine::registerEngineComponents();
        game::registerGameComponents();
        loader = std::make_unique<engine::SceneLoader>(std::filesystem::path(ROTOR_TEST_FIXTURES) / ".." /
                                                       ".." / "content");
        engine::installSceneLoader(engine, *loader);
        store->setInt("Add", 1);  // privacy accepted: the menu is free to use
    }
    void TearDown() override {
        Bindings::resetToDefaults();
        game::Options::set("volumeMusic", 100);
        FlowTest::TearDown();
    }
    // A pointer press and release on the shown widget of that name or path, in its own frame.
    void press(const std::string& what) {
        const auto at = engine::findPressPoint(scene(), what);
        ASSERT_TRUE(at) << what << " is not shown";
        engine::Input::beginFrame();
        engine::Input::injectTap(*at);
        engine.frame(1 / 60.f);
    }
    void releaseKey(const std::string& key) {
        engine::Input::beginFrame();
        engine::Input::injectKeyUp(key);
        engine.frame(1 / 60.f);
    }
    OptionsMenu* menu() {
        engine::SceneObject* o = scene().find("UI Root/Options Screen");
        if (!o) o = scene().find("UI Root/Camera/Options Screen");
        return o ? o->getComponent<OptionsMenu>() : nullptr;
    }
    // How far the level bar under a value is lit.
    float level(const std::string& page, const std::string& key) {
        engine::SceneObject* o =
            scene().find("UI Root/Options Screen/Panel/Page " + page + "/" + key + "/Level");
        const auto* bar = o ? o->getComponent<engine::UIImage>() : nullptr;
        EXPECT_NE(bar, nullptr) << key;
        return bar ? bar->fillAmount : -1;
    }
    std::unique_ptr<engine::SceneLoader> loader;
};

TEST_F(OptionsScreen, TheBackKeyClosesItOverTheMainMenuAndOverThePausePanelWithoutChangingTheState) {
    ASSERT_TRUE(engine.loadNow("main menu"));
    frames(2);
    press("UI Root/MainMenu/Options");
    ASSERT_TRUE(menu()->isOpen());
    back();
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(AllGUI::live()->currentState, GS::MainMenu);
    back();  // now the menu's own back: the exit dialog
    EXPECT_EQ(AllGUI::live()->currentState, GS::Exit);

    ASSERT_TRUE(engine.loadNow("Sea"));
    frames(2);
    press("Start");
    back();
    ASSERT_EQ(AllGUI::live()->currentState, GS::Pause);
    frames(60);  // the pause panel springs in
    press("UI Root/Camera/Pause/Options");
    ASSERT_TRUE(menu()->isOpen());
    back();
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(AllGUI::live()->currentState, GS::Pause);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    back();
    EXPECT_EQ(AllGUI::live()->currentState, GS::InGame);
}

TEST_F(OptionsScreen, ABindingButtonTakesTheNextKeySwapsItAndResetPutsTheDefaultsBack) {
    ASSERT_TRUE(engine.loadNow("main menu"));
    frames(2);
    press("UI Root/MainMenu/Options");
    press("key:gun:0");
    EXPECT_TRUE(menu()->capturing());
    releaseKey("Space");
    EXPECT_FALSE(menu()->capturing());
    EXPECT_EQ(Bindings::keys(Action::Gun)[0], "Space");
    EXPECT_EQ(store->getString("keys.gun"), R"(["Space","1"])");
    // The forward key takes Space: the gun gets E, and both buttons say so.
    press("key:forward:0");
    releaseKey("space");
    EXPECT_EQ(menu()->slotText(Device::Key, Action::Forward, 0), "Space");
    EXPECT_EQ(menu()->slotText(Device::Key, Action::Gun, 0), "E");
    // Escape is a key like any other while a keyboard slot waits, and the screen stays open.
    press("key:back:1");
    releaseKey("Escape");
    EXPECT_TRUE(menu()->isOpen());
    EXPECT_EQ(Bindings::keys(Action::Back), (Bindings::Slots{"", "Escape"}));
    // A pad slot waits for the pad: a press elsewhere gives up.
    press("pad:rockets:0");
    press("UI Root/Options Screen/Panel/Title");
    EXPECT_FALSE(menu()->capturing());
    EXPECT_EQ(Bindings::pads(Action::Rockets)[0], "LeftTrigger");

    press("Reset");
    EXPECT_EQ(Bindings::keys(Action::Gun), Bindings::defaults(Device::Key, Action::Gun));
    EXPECT_EQ(menu()->slotText(Device::Key, Action::Forward, 0), "E");
    EXPECT_FALSE(store->hasKey("keys.gun"));
}

TEST_F(OptionsScreen, KeyboardAndPadMoveTheFocusStepValuesAndPressButtons) {
    ASSERT_TRUE(engine.loadNow("main menu"));
    frames(2);
    press("UI Root/MainMenu/Options");
    for (int i = 0; i < 2; ++i) releaseKey("Right");  // CONTROLS -> HUD
    releaseKey("Return");
    EXPECT_EQ(menu()->page(), "HUD");
    releaseKey("Down");  // the HUD scale row
    releaseKey("Right");
    EXPECT_EQ(store->getInt("hudScale"), 105);
    EXPECT_EQ(menu()->shownValue("hudScale"), "105 %");
    EXPECT_FLOAT_EQ(level("HUD", "hudScale"), 0.4f);  // 75..150
    engine::Input::beginFrame();                      // the pad's D-pad steps the same row
    engine::Input::injectPadButton(engine::PadButton::DPadLeft, true);
    engine.frame(1 / 60.f);
    engine::Input::injectPadButton(engine::PadButton::DPadLeft, false);
    EXPECT_EQ(store->getInt("hudScale"), 100);
    releaseKey("Down");
    releaseKey("Return");  // the radar switch flips
    EXPECT_EQ(store->getInt("hudRadar"), 0);
    EXPECT_EQ(menu()->shownValue("hudRadar"), "OFF");
    EXPECT_EQ(level("HUD", "hudRadar"), 0);  // a switch has no level
}

TEST_F(OptionsScreen, TheMusicSliderAndTheMusicSwitchMoveTogether) {
    ASSERT_TRUE(engine.loadNow("main menu"));
    frames(2);
    press("UI Root/MainMenu/Options");
    press("tab:SOUND");
    const std::string down = "UI Root/Options Screen/Panel/Page SOUND/volumeMusic/Down";
    const std::string up = "UI Root/Options Screen/Panel/Page SOUND/volumeMusic/Up";
    for (int i = 0; i < 19; ++i) press(down);
    EXPECT_EQ(menu()->shownValue("volumeMusic"), "5 %");
    EXPECT_TRUE(GlobalEngine::musicEnable);
    press(down);
    EXPECT_FALSE(GlobalEngine::musicEnable);
    EXPECT_EQ(store->getInt("Music"), 0);
    EXPECT_EQ(menu()->shownValue("volumeMusic"), "0 %");
    press(up);
    EXPECT_TRUE(GlobalEngine::musicEnable);
    EXPECT_EQ(store->getInt("Music"), 1);
    EXPECT_EQ(menu()->shownValue("volumeMusic"), "5 %");
    // The menu's music switch off and on again: the slider follows.
    press(down);
    AllGUI::live()->SettingMusic();
    frame();
    EXPECT_TRUE(GlobalEngine::musicEnable);
    EXPECT_EQ(menu()->shownValue("volumeMusic"), "100 %");
}

}  // namespace
}  // namespace flowtest
