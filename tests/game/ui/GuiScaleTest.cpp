// GuiScale: on-screen textures and texts below its object go from the 800 x 480 design screen to the
// real one, once, each axis on its own, font sizes by the horizontal factor.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiTexture.h"
#include "game/ui/GuiScale.h"

using engine::Rect;
using engine::Vec2;

namespace {

struct Hud {
    engine::Engine eng;
    engine::GuiTexture* pause = nullptr;      // below the scaler
    engine::GuiText* ammo = nullptr;          // below the scaler, two levels down
    engine::GuiTexture* own = nullptr;        // on the scaler's object itself
    engine::GuiTexture* elsewhere = nullptr;  // not below it
    engine::GuiText* hidden = nullptr;        // below it, on an inactive object

    explicit Hud(int fontSize) {
        auto& gui = eng.scene().create("GUI");
        own = gui.addComponent<engine::GuiTexture>();
        own->pixelInset = {10, 20, 30, 40};
        pause = eng.scene().create("pause", &gui).addComponent<engine::GuiTexture>();
        pause->pixelInset = {700, 400, 64, 48};
        auto& group = eng.scene().create("texts", &gui);
        ammo = eng.scene().create("bulletText", &group).addComponent<engine::GuiText>();
        ammo->pixelOffset = {100, 50};
        ammo->fontSize = fontSize;
        auto& off = eng.scene().create("hiddenText", &gui);
        hidden = off.addComponent<engine::GuiText>();
        hidden->pixelOffset = {100, 50};
        hidden->fontSize = fontSize;
        off.setActive(false);
        elsewhere = eng.scene().create("other").addComponent<engine::GuiTexture>();
        elsewhere->pixelInset = {1, 2, 3, 4};
        gui.addComponent<game::GuiScale>();
    }
};

void expectRect(const Rect& r, const Rect& e) {
    EXPECT_FLOAT_EQ(r.x, e.x);
    EXPECT_FLOAT_EQ(r.y, e.y);
    EXPECT_FLOAT_EQ(r.w, e.w);
    EXPECT_FLOAT_EQ(r.h, e.h);
}

TEST(GuiScaleTest, ScalesInsetsOffsetsAndFontSizesToTheScreen) {
    const struct {
        int w, h, font;
        float sx, sy;
        int expectedFont;
    } cases[] = {
        {800, 480, 13, 1, 1, 13},         // the design screen: nothing changes
        {1600, 960, 13, 2, 2, 26},        // everything doubles
        {1280, 720, 15, 1.6f, 1.5f, 24},  // 1.6 x 15 is exactly 24, not 23
        {1280, 720, 13, 1.6f, 1.5f, 20},  // 20.8 rounds down
        {1600, 480, 13, 2, 1, 26},        // a wider screen stretches; fonts follow the width
        {400, 960, 13, 0.5f, 2, 6},       // 6.5 rounds down
        {1280, 720, 0, 1.6f, 1.5f, 0},    // the GUI's default size stays the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " font " + std::to_string(c.font));
        engine::Screen::set(c.w, c.h);
        Hud hud(c.font);
        hud.eng.frame(1.0f / 60.0f);
        expectRect(hud.pause->pixelInset, {700 * c.sx, 400 * c.sy, 64 * c.sx, 48 * c.sy});
        expectRect(hud.own->pixelInset, {10 * c.sx, 20 * c.sy, 30 * c.sx, 40 * c.sy});
        EXPECT_FLOAT_EQ(hud.ammo->pixelOffset.x, 100 * c.sx);
        EXPECT_FLOAT_EQ(hud.ammo->pixelOffset.y, 50 * c.sy);
        EXPECT_EQ(hud.ammo->fontSize, c.expectedFont);
        // Outside its object, or inactive: left alone.
        expectRect(hud.elsewhere->pixelInset, {1, 2, 3, 4});
        EXPECT_EQ(hud.hidden->pixelOffset, Vec2(100, 50));
        EXPECT_EQ(hud.hidden->fontSize, c.font);
    }
    engine::Screen::set(1280, 720);
}

TEST(GuiScaleTest, ActsOnceAndLeavesLaterElementsAlone) {
    engine::Screen::set(1600, 960);
    Hud hud(13);
    hud.eng.frame(1.0f / 60.0f);
    hud.eng.frame(1.0f / 60.0f);
    hud.eng.frame(1.0f / 60.0f);
    expectRect(hud.pause->pixelInset, {1400, 800, 128, 96});
    EXPECT_EQ(hud.ammo->fontSize, 26);
    // Shown or created afterwards: not rescaled.
    hud.hidden->object().setActive(true);
    auto* late = hud.eng.scene().create("late", &hud.pause->object()).addComponent<engine::GuiTexture>();
    late->pixelInset = {5, 5, 10, 10};
    hud.eng.frame(1.0f / 60.0f);
    EXPECT_EQ(hud.hidden->fontSize, 13);
    expectRect(late->pixelInset, {5, 5, 10, 10});
    engine::Screen::set(1280, 720);
}

}  // namespace
