// The first-flight guide on a real level: up by itself on the first mission ever, with the clock
// stopped, gone at a tap that presses nothing under it, never again by itself, and back on request.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/widgets/UIButton.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/AllGUI.h"
#include "game/ui/FlightGuide.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

class FlightGuideTest : public rotor_test::ShippedSceneTest {
  protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        // Each frame starts with fresh input, then the tap asked for (as an input script does).
        engine.onInput = [this] {
            engine::Input::beginFrame();
            if (tap_) engine::Input::injectTap(*tap_, true);
            tap_.reset();
        };
    }
    void tapAt(const engine::Vec2& p) {
        tap_ = p;
        frame();
    }
    game::FlightGuide* load(const char* level) {
        auto s = loader->load(level);
        EXPECT_NE(s, nullptr);
        engine.setScene(std::move(s));
        frame();
        frame();
        auto guides = engine.scene().findObjectsOfType<game::FlightGuide>();
        return guides.empty() ? nullptr : guides.front();
    }
    void frame() { engine.frame(1 / 60.f); }
    // A tap at the middle of the screen (the opening panel's START button is there).
    void tapMiddle() { tapAt({640, 360}); }
    std::optional<engine::Vec2> tap_;
};

TEST_F(FlightGuideTest, ShownOnTheFirstMissionOnlyAndAgainWhenAsked) {
    game::GlobalEngine::currentScene = 1;
    game::FlightGuide* guide = load("Sea");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->shown());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Up while frames go by; the tap that closes it does not start the mission under it.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(guide->shown());
    tapMiddle();
    EXPECT_FALSE(guide->shown());
    EXPECT_EQ(store->getInt(game::FlightGuide::kShownKey), 1);
    EXPECT_EQ(engine::Time::timeScale(), 0);  // still behind the opening panel
    const engine::SceneObject* opening = engine.scene().find("UI Root/Camera/Opening");
    EXPECT_TRUE(opening && opening->activeInHierarchy()) << "the tap pressed START";

    // The next mission: not by itself.
    guide = load("Desert");
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->shown());
    ASSERT_NE(game::AllGUI::live(), nullptr);
    game::AllGUI::live()->objfuntion();
    frame();
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The pause panel's CONTROLS entry brings it back over the pause; closing it leaves the pause as it was.
    tapAt(*engine::InputScript::resolvePress("UI Root/Camera/Controls/Pause Button"));
    ASSERT_EQ(engine::Time::timeScale(), 0);
    for (int i = 0; i < 30 && !engine::InputScript::resolvePress("UI Root/Camera/Pause/Controls"); ++i)
        frame();
    const auto controls = engine::InputScript::resolvePress("UI Root/Camera/Pause/Controls");
    ASSERT_TRUE(controls.has_value());
    tapAt(*controls);
    EXPECT_TRUE(guide->shown());
    frame();
    EXPECT_TRUE(guide->shown());
    tapMiddle();
    EXPECT_FALSE(guide->shown());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(game::AllGUI::live()->currentState, game::AllGUI::GameState::Pause);
}

}  // namespace
