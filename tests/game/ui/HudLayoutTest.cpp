// The mission HUD of a real level at the screen shapes players have (4:3 to 21:9) and at both ends of
// the HUD scale, checked as rectangles: every element on screen, none over another, and each ammunition
// counter inside its fire button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/gui/GuiTexture.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UIWidget.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/flow/AllGUI.h"
#include "game/ui/AmmoCounters.h"
#include "game/ui/Options.h"
#include "game/ui/Radar.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using engine::Rect;

// One named rectangle to check. The rectangles are compared with each other, so they must all be
// in screen pixels with y growing downwards.
struct Item {
    std::string name;
    Rect r;
};

// By more than rounding: half a pixel.
bool overlap(const Rect& a, const Rect& b) {
    // The slack lets edges that meet, or cross by rounding, pass. If a ends at x = 100, a b
    // starting at 99.6 gives 100.1 < 100, so no overlap, while 99.4 gives 99.9 < 100 and counts.
    constexpr float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Has no slack, unlike overlap: sharing an edge passes, but sticking out by any fraction fails.
bool inside(const Rect& in, const Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

class HudLayoutTest : public rotor_test::ShippedSceneTest {
  protected:
    void TearDown() override {
        // The screen size is global and outlives the fixture, so the last shape tested must not
        // leak into later tests.
        engine::Screen::set(1280, 720);
        ShippedSceneTest::TearDown();
    }
    // Loads a level and takes it past its opening panel. The first frame has to run before the
    // live screen controller is asked for, and a few more pass before anything is measured.
    void play(const std::string& level) {
        auto s = loader->load(level);
        ASSERT_NE(s, nullptr);
        engine.setScene(std::move(s));
        engine.frame(1 / 60.f);
        ASSERT_NE(game::AllGUI::live(), nullptr);
        game::AllGUI::live()->objfuntion();
        for (int i = 0; i < 3; ++i) engine.frame(1 / 60.f);
    }
    engine::SceneObject* find(const std::string& path) { return engine.scene().find(path, true); }
    // Has to return a value, so it can only use EXPECT. A missing widget yields an empty rectangle
    // at the origin, which passes the layout checks, so the failure is reported here.
    Rect widget(const std::string& path) {
        engine::SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        const auto* w = o ? o->getComponent<engine::UIWidget>() : nullptr;
        if (!w) {
            for (engine::UIWidget* c :
                 o ? o->getComponents<engine::UIWidget>() : std::vector<engine::UIWidget*>{})
                w = c;
        }
        const auto r = w ? w->screenRect() : std::nullopt;
        EXPECT_TRUE(r.has_value()) << path;
        return r.value_or(Rect{});
    }
};

TEST_F(HudLayoutTest, NothingOverlapsOrLeavesTheScreenAndEachCounterSitsInItsButton) {
    struct Shape {
        const char* what;
        int w, h;
    };
    // The first four vary the width at a height of 720; the last also lowers the height.
    const Shape shapes[] = {{"4:3", 960, 720},
                            {"16:9", 1280, 720},
                            {"19.5:9", 1560, 720},
                            {"21:9", 1680, 720},
                            {"1280x540", 1280, 540}};
    const auto* range = game::Options::entry("hudScale");
    ASSERT_NE(range, nullptr);
    for (const Shape& shape : shapes)
        for (int scale : {range->lo, range->hi}) {
            SCOPED_TRACE(std::string(shape.what) + " at HUD scale " + std::to_string(scale));
            // Size, HUD scale and mission number are set before the level loads, so that its first
            // frame already runs with them.
            engine::Screen::set(shape.w, shape.h);
            game::Options::set("hudScale", scale);
            game::GlobalEngine::currentScene = 4;
            play("Desert");
            // A failed ASSERT inside play leaves only play, so the test has to stop itself here.
            if (HasFatalFailure()) return;
            const float w = static_cast<float>(shape.w), h = static_cast<float>(shape.h);

            std::vector<Item> items;
            for (const char* p : {"Health Back", "Health", "Enemy Label", "Enemy Count"})
                items.push_back({p, widget(std::string("UI Root/Camera/HUD/") + p)});
            items.push_back({"pause button", widget("UI Root/Camera/Controls/Pause Button")});
            for (const char* p : {"GUI/pause", "GUI/exit"}) {
                const engine::Rect in = find(p)->getComponent<engine::GuiTexture>()->pixelInset;
                // Insets are measured from the bottom edge, so y is flipped: on a 720 high screen,
                // y 20 with height 40 has its top at 720 - 20 - 40 = 660.
                items.push_back({p, {in.x, h - in.y - in.h, in.w, in.h}});
            }
            const auto radars = engine.scene().findObjectsOfType<game::Radar>();
            ASSERT_EQ(radars.size(), 1u);
            items.push_back({"radar", radars[0]->disc()});
            const auto* touch = find("_Touch Controller")->getComponent<engine::TouchController>();
            // In the order of the controller's zone indices; each zone needs a name here.
            const char* zoneNames[] = {"forward", "backward", "gun", "rockets", "guided missiles"};
            std::vector<Rect> zones;
            for (int z = 0; z < touch->zoneCount(); ++z) {
                const Rect r = touch->zone(z).screenRect();
                // Kept by zone index as well, because the counters look up their button with the
                // ZONE constants.
                zones.push_back({r.x, h - r.y - r.h, r.w, r.h});
                items.push_back({zoneNames[z], zones.back()});
            }
            const engine::Vec2 c = touch->stickCentreOnScreen();
            const float rad = touch->stickRadiusOnScreen();
            // The round stick is checked as its bounding square, flipped like the zones.
            items.push_back({"stick", {c.x - rad, h - c.y - rad, 2 * rad, 2 * rad}});

            const Rect screen{0, 0, w, h};
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_TRUE(inside(items[i].r, screen)) << items[i].name << " leaves the screen";
                for (std::size_t j = i + 1; j < items.size(); ++j)
                    EXPECT_FALSE(overlap(items[i].r, items[j].r))
                        << items[i].name << " over " << items[j].name;
            }
            // Counters stay out of items because they lie over their buttons on purpose and would
            // fail the overlap check.
            const std::pair<const char*, int> counters[] = {
                {"Bullets", game::GlobalGameState::ZONE_BULLET},
                {"Rockets", game::GlobalGameState::ZONE_MISSILE},
                {"Guided", game::GlobalGameState::ZONE_GUIDEMISSILE}};
            for (const auto& [name, zone] : counters)
                EXPECT_TRUE(inside(widget(std::string("UI Root/Camera/Weapon Icons/") + name), zones[zone]))
                    << name << " is not inside its button";
        }
}

}  // namespace
