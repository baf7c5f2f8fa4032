// The HUD options on a tiny HUD panel: elements keep to the screen edges they are nearest, at their
// distance times the HUD scale, the left-handed touch layout mirrors their places, and both undo exactly.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"
#include "game/ui/Options.h"
#include "game/ui/OptionsHud.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A minimal HUD with a label near the bottom right and an image near the top left. Positions are
// offsets from the screen centre, x to the right and y up, so on the 1280 by 720 design screen the
// edges lie at ±640 and ±360.
struct Hud {
    engine::Engine eng;
    engine::UILabel* bullets = nullptr;
    engine::UIImage* bar = nullptr;
    Hud(bool follow) {
        auto& root = eng.scene().create("UI Root");
        root.addComponent<engine::UIRoot>();
        auto& panel = eng.scene().create("Weapon Icons", &root);
        panel.addComponent<engine::UIPanel>();
        // The children are added after this component, so it has to find them when a frame runs,
        // not when it is added.
        panel.addComponent<game::OptionsHud>()->followHandedness = follow;
        auto& b = eng.scene().create("Bullets", &panel);
        b.transform().setLocalPosition({540, -180, 0});
        bullets = b.addComponent<engine::UILabel>();
        bullets->size = {100, 30};
        bullets->fontSize = 20;
        auto& h = eng.scene().create("Health Bar", &panel);
        h.transform().setLocalPosition({-470, 320, 0});
        bar = h.addComponent<engine::UIImage>();
        bar->size = {300, 24};
    }
    void frame() { eng.frame(1.0f / 60); }
};

class OptionsHudTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Settings::setStore(store.get()); }
    void TearDown() override {
        // The layout is process-wide and setting touchLeftHanded changes it, so it is put back for
        // the tests that follow.
        engine::TouchController::setPlayerLayout({});
        // Detached before the fixture destroys its store, since Settings was handed only a raw
        // pointer.
        engine::Settings::setStore(nullptr);
    }
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
};

TEST_F(OptionsHudTest, ElementsKeepToTheirEdgesAtTheScaleAndHandednessAndUndoExactly) {
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "follows the fire zones" : "stays in place");
        game::Options::set("hudScale", 150);
        game::Options::set("touchLeftHanded", 1);
        Hud hud(follow);
        hud.frame();
        EXPECT_EQ(hud.bullets->size, Vec2(150, 45));
        EXPECT_EQ(hud.bullets->fontSize, 30);
        EXPECT_EQ(hud.bar->size, Vec2(450, 36));
        // 100 from the right edge and 180 above the bottom become 150 and 270 (mirrored: from the left).
        EXPECT_EQ(hud.bullets->transform().localPosition(), Vec3(follow ? -490 : 490, -90, 0));
        // 170 from the left and 40 below the top become 255 and 60.
        EXPECT_EQ(hud.bar->transform().localPosition(), Vec3(follow ? 385 : -385, 300, 0));

        game::Options::set("hudScale", 100);
        game::Options::set("touchLeftHanded", 0);
        // The same HUD goes on from its scaled state and the compares are exact. Scaling the last
        // frame's numbers again would fail here: 150 wide times 1.0 stays 150, not 100.
        hud.frame();
        EXPECT_EQ(hud.bullets->size, Vec2(100, 30));
        EXPECT_EQ(hud.bullets->fontSize, 20);
        EXPECT_EQ(hud.bullets->transform().localPosition(), Vec3(540, -180, 0));
        EXPECT_EQ(hud.bar->transform().localPosition(), Vec3(-470, 320, 0));
    }
}

TEST(OptionsHudAnchors, EachThirdOfTheScreenKeepsToItsOwnEdge) {
    struct Case {
        const char* what;
        Vec2 design;
        float width, scale;
        Vec2 expected;
    };
    // The distance to the nearest edge is multiplied by the scale. At width 960 the left edge is
    // at -480, so 40 units from it gives -440. At scale 0.75 the 100 and 60 units from the bottom
    // right corner become 75 and 45, giving 565 and -315. The middle case scales its offset from
    // the centre instead, 40 × 1.5 = 60, whatever the width.
    const Case cases[] = {
        {"top left on a 4:3 screen", {-600, 330}, 960, 1, {-440, 330}},
        {"top right on 21:9", {600, 330}, 1680, 1, {800, 330}},
        {"the middle stays in the middle", {40, 0}, 1680, 1.5f, {60, 0}},
        {"bottom right, scaled from its corner", {540, -300}, 1280, 0.75f, {565, -315}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = game::OptionsHud::anchored(c.design, c.width, c.scale);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    }
}

}  // namespace
