// The immediate GUI: label styles, the fonts (DejaVu and the block font standing in), on-screen textures
// and texts with their pixel placement, enable switches and hit test, and the generated textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/DrawRecorder.h"
#include "engine/gui/Font.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiTexture.h"

using engine::Gui;
using engine::GuiStyle;
using engine::Rect;
using engine::Vec2;
using engine::Vec4;
using testing_gui::DrawRecorder;

namespace {

// The bounding box of all draw calls.
Rect bounds(const std::vector<testing_gui::DrawCall>& calls) {
    // The limits start inside out so that the first call replaces all four. With no calls the
    // result has a width and height of about -2e9, so callers that need a real box check that
    // something was drawn.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& c : calls) {
        x0 = std::min(x0, c.rect.x);
        y0 = std::min(y0, c.rect.y);
        x1 = std::max(x1, c.rect.x + c.rect.w);
        y1 = std::max(y1, c.rect.y + c.rect.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class GuiTest : public ::testing::Test {
  protected:
    // Expected positions in the tests below are worked out from this 800 x 480 screen.
    void SetUp() override { engine::Screen::set(800, 480); }
    void TearDown() override {
        // Screen size and GUI colour are shared by the whole process, so they are put back for
        // tests that run afterwards.
        engine::Screen::set(1280, 720);
        Gui::setColour(Vec4(1));
    }
    // Gui::label and Engine::frame reach this recorder without being handed it. Calls pile up
    // until clear(), so a test clears it before each new drawing it wants to look at alone.
    DrawRecorder rec;
};

TEST_F(GuiTest, LabelsTakeTheStyleColourAndFontSize) {
    GuiStyle small, big;
    big.fontSize = 28;
    big.textColour = {1, 0, 0, 1};
    const Vec2 s = Gui::measure("59.87 FPS", small), b = Gui::measure("59.87 FPS", big);
    EXPECT_GT(s.x, 0);
    // A ratio with some slack rather than the exact ratio of the font sizes, since measured text
    // need not scale exactly with its size.
    EXPECT_GT(b.x, s.x * 1.6f);
    EXPECT_GT(b.y, s.y * 1.6f);

    Gui::label({5, 5, 100, 25}, "59.87 FPS", big);
    ASSERT_FALSE(rec.calls.empty());
    for (const auto& c : rec.calls) {
        EXPECT_TRUE(c.textured);
        EXPECT_EQ(c.colour, Vec4(1, 0, 0, 1));
    }
    // Drawn from the rectangle's top left, on one line.
    const Rect r = bounds(rec.calls);
    EXPECT_GE(r.x, 5);
    EXPECT_GE(r.y, 5);
    EXPECT_LE(r.y + r.h, 5 + b.y + 1);

    // The GUI colour tints everything; empty text and invisible colour draw nothing.
    rec.clear();
    // The tint multiplies the style's colour, giving 1 x 0.5 = 0.5 for the alpha below. It stays
    // set for the rest of the test, and TearDown takes it back.
    Gui::setColour({1, 1, 1, 0.5f});
    Gui::label({0, 0, 10, 10}, "A", small);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FLOAT_EQ(rec.calls[0].colour.a, 0.5f);
    rec.clear();
    Gui::label({0, 0, 10, 10}, "", small);
    GuiStyle clear;
    clear.textColour = {1, 1, 1, 0};
    Gui::label({0, 0, 10, 10}, "A", clear);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(GuiTest, AlignmentPlacesEachLineInTheRectangle) {
    GuiStyle centred;
    centred.alignment = engine::TextAnchor::MiddleCenter;
    Gui::label({100, 100, 400, 200}, "MISSION", centred);
    const Rect r = bounds(rec.calls);
    // The rectangle's centre is 100 + 400 / 2 = 300 across and 100 + 200 / 2 = 200 down. The
    // vertical tolerance is wider because the box covers the glyphs drawn, which need not fill the
    // line's height evenly.
    EXPECT_NEAR(r.x + r.w * 0.5f, 300, 3);
    EXPECT_NEAR(r.y + r.h * 0.5f, 200, 6);

    rec.clear();
    GuiStyle right;
    right.alignment = engine::TextAnchor::LowerRight;
    Gui::label({100, 100, 400, 200}, "OK", right);
    const Rect q = bounds(rec.calls);
    // The right edge is 100 + 400 = 500 and the bottom edge 100 + 200 = 300. The last check keeps
    // the text in the lowest quarter, so a centred line would fail.
    EXPECT_NEAR(q.x + q.w, 500, 3);
    EXPECT_LE(q.y + q.h, 300 + 1);
    EXPECT_GT(q.y, 250);
}

TEST(PixelRounding, RoundsHalvesAwayFromZeroAsTheLibraryDoes) {
    // Values where adding a half and truncating goes wrong: 0.49999997 is the float just below a
    // half, and the sum rounds up to 1. From 8388608 (2 to the 23rd) on, floats have no fraction
    // left and must come back unchanged. The tiny values are subnormal and round to a zero of
    // their own sign.
    std::vector<float> xs = {0.0f,        -0.0f,       0.5f,         -0.5f,      1.5f,     2.5f,
                             -2.5f,       0.49999997f, -0.49999997f, 8388607.5f, 8388608,  -8388607.5f,
                             16777217.0f, 1e30f,       -1e30f,       1e-40f,     -1e-40f,  INFINITY,
                             -INFINITY,   0.3f,        -0.3f,        639.999f,   -1279.5f, 123.25f};
    // Every half from -5000 to 5000 and the floats on either side of it.
    for (int k = -10000; k <= 10000; ++k) {
        // Exact in a float: odd k gives a half, such as 3 giving 1.5, and even k gives a whole
        // number.
        const float h = static_cast<float>(k) * 0.5f;
        xs.push_back(h);
        xs.push_back(std::nextafter(h, -INFINITY));
        xs.push_back(std::nextafter(h, INFINITY));
    }
    for (float x : xs) {
        SCOPED_TRACE(x);
        // Compares bits because == takes 0.0 and -0.0 as equal, while std::round(-0.3) gives -0.0
        // and the sign has to match too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::roundHalfAway(x)),
                  std::bit_cast<std::uint32_t>(std::round(x)));
    }
    // Kept out of the list because the bit comparison would also pin down which NaN comes back.
    EXPECT_TRUE(std::isnan(engine::roundHalfAway(NAN)));
}

TEST_F(GuiTest, TextCopiesDrawWhatDrawingEachCopyAloneDraws) {
    // Fractional and negative corners round on both sides; a copy without alpha draws nothing.
    const std::vector<Gui::TextCopy> copies = {{{10.5f, 20.25f, 120, 30}, {0, 0, 0, 0.75f}},
                                               {{-10.5f, 20.5f, 120, 30}, {0, 0, 0, 0.75f}},
                                               {{33.75f, -0.5f, 7, 3}, {1, 1, 1, 0}},
                                               {{33.75f, 19.5f, 121.5f, 31}, {1, 0.5f, 0.25f, 1}}};
    // Covers one line, two lines of different width, two-byte characters next to an invalid byte,
    // no text at all, and text with nothing visible in it.
    for (const std::string text :
         {"Truck", "HELICOPTER x3\nLOCKED 1200 m", "\xc3\xa9t\xc3\xa9 \xff!", "", " \n"})
        for (int a = 0; a < 9; ++a)
            for (int px : {10, 21})
                for (bool bold : {false, true}) {
                    SCOPED_TRACE(text + " anchor " + std::to_string(a) + " size " + std::to_string(px) +
                                 (bold ? " bold" : ""));
                    // Walks the nine anchors by number, which relies on the enumerators running
                    // from 0 to 8.
                    const auto anchor = static_cast<engine::TextAnchor>(a);
                    rec.clear();
                    // The reference: one drawText per copy, in the array's order. The batch has to
                    // emit its quads in that same order, since the lists are compared index by
                    // index.
                    for (const auto& c : copies) Gui::drawText(rec, text, c.rect, px, anchor, c.colour, bold);
                    const auto alone = rec.calls;
                    rec.clear();
                    Gui::drawTextCopies(rec, text, copies.data(), copies.size(), px, anchor, bold);
                    // Stops here on a different count, as the loop below would otherwise read past
                    // the shorter list.
                    ASSERT_EQ(rec.calls.size(), alone.size());
                    for (std::size_t i = 0; i < alone.size(); ++i) {
                        EXPECT_EQ(rec.calls[i].texture, alone[i].texture);
                        // Exact equality on purpose: the copies have fractional corners, and a
                        // pixel rounded the other way must fail instead of passing within a
                        // tolerance.
                        EXPECT_EQ(rec.calls[i].rect.x, alone[i].rect.x) << i;
                        EXPECT_EQ(rec.calls[i].rect.y, alone[i].rect.y) << i;
                        EXPECT_EQ(rec.calls[i].rect.w, alone[i].rect.w) << i;
                        EXPECT_EQ(rec.calls[i].rect.h, alone[i].rect.h) << i;
                        EXPECT_EQ(rec.calls[i].uv.x, alone[i].uv.x) << i;
                        EXPECT_EQ(rec.calls[i].uv.w, alone[i].uv.w) << i;
                        EXPECT_EQ(rec.calls[i].colour, alone[i].colour) << i;
                    }
                }
}

TEST_F(GuiTest, DejaVuIsUsedWhenPresentAndTheBlockFontStandsInOtherwise) {
    // Checked only where the font file is installed, so the test also passes on machines without
    // it.
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        EXPECT_FALSE(engine::Font::get().builtIn()) << engine::Font::get().sourceName();
    }

    // A path that does not exist forces the block font, whatever fonts the machine has.
    engine::Font missing({"no/such/font.ttf"}, "Missing");
    EXPECT_TRUE(missing.builtIn());
    const Vec2 m = missing.measure("AB\nC", 16);
    EXPECT_GT(m.x, 0);
    // One line break makes two lines, and the height counts whole lines although the second holds
    // a single letter.
    EXPECT_FLOAT_EQ(m.y, 2 * missing.lineHeight(16));
    missing.drawLine(rec, "AB C", {10, 10}, 16, Vec4(1));
    EXPECT_EQ(rec.calls.size(), 3u);  // the space draws nothing
    // Characters outside the font still draw something (a stand-in), never nothing.
    rec.clear();
    missing.drawLine(rec, "\xE2\x82\xAC", {0, 0}, 16, Vec4(1));  // the euro sign
    EXPECT_EQ(rec.calls.size(), 1u);
    // Broken UTF-8 reads as '?', one character per bad byte.
    EXPECT_EQ(engine::decodeUtf8("a\xC3"), std::u32string(U"a?"));
    // A complete pair gives one character: the low bits of C3 and A9, 3 and 29 in hex, combine to
    // 3 x 40 + 29 = E9.
    EXPECT_EQ(engine::decodeUtf8("\xC3\xA9"), std::u32string(U"\u00e9"));
}

TEST_F(GuiTest, OnScreenTexturesUseTheirPixelInsetFromTheBottomLeftAndTheirEnableSwitch) {
    engine::Engine eng;
    auto& o = eng.scene().create("pause");
    auto* t = o.addComponent<engine::GuiTexture>();
    t->texture = "pause";
    t->pixelInset = {700, 400, 64, 48};
    // Components draw during the engine's frame, so nothing is recorded until one has run.
    eng.frame(1.0f / 60.0f);
    auto calls = rec.of("pause");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].rect.x, 700);
    EXPECT_FLOAT_EQ(calls[0].rect.y, 480 - 400 - 48);  // the GUI pass counts from the top
    EXPECT_FLOAT_EQ(calls[0].rect.w, 64);
    EXPECT_FLOAT_EQ(calls[0].rect.h, 48);

    // The hit test takes screen points from the bottom left, left and bottom edges inclusive.
    const struct {
        // The rectangle spans 700 to 764 across and 400 to 448 up, with the far edges outside. The
        // last point, at height 32, would be inside if the hit test counted from the top as
        // drawing does, so it catches a mix-up of the two origins.
        Vec2 p;
        bool inside;
    } points[] = {{{700, 400}, true},  {{732, 424}, true},     {{763.9f, 447.9f}, true}, {{764, 424}, false},
                  {{732, 448}, false}, {{699.9f, 424}, false}, {{732, 32}, false}};
    for (const auto& c : points) EXPECT_EQ(t->hitTest(c.p), c.inside) << c.p.x << "," << c.p.y;

    // Switched off: not drawn, but the rectangle still answers the hit test.
    t->setEnabled(false);
    rec.clear();
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(t->hitTest({732, 424}));
}

TEST_F(GuiTest, OnScreenTextsUseTheirPixelOffsetFontSizeAndEnableSwitch) {
    engine::Engine eng;
    auto& o = eng.scene().create("bulletText");
    auto* t = o.addComponent<engine::GuiText>();
    t->text = "100";
    t->pixelOffset = {20, 460};
    t->fontSize = 20;
    t->colour = {1, 1, 0, 1};
    eng.frame(1.0f / 60.0f);
    ASSERT_FALSE(rec.calls.empty());
    const Rect r = bounds(rec.calls);
    // The offset is the text's top left, 20 pixels below the screen's top edge.
    EXPECT_GE(r.x, 20);
    // Leaves a few pixels for the gap a font may put before its first glyph.
    EXPECT_LT(r.x, 24);
    EXPECT_GE(r.y, 20);
    // Measured at the same size 20 as the component, so the text must fit in one line below its
    // top edge at 480 - 460 = 20.
    EXPECT_LT(r.y + r.h, 20 + Gui::measure("100", GuiStyle{Vec4(1), 20}).y + 1);
    for (const auto& c : rec.calls) EXPECT_EQ(c.colour, Vec4(1, 1, 0, 1));

    // A bigger font draws bigger.
    t->fontSize = 40;
    rec.clear();
    eng.frame(1.0f / 60.0f);
    EXPECT_GT(bounds(rec.calls).h, r.h * 1.6f);

    t->setEnabled(false);
    rec.clear();
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(GuiTest, EveryGeneratedTextureHasPixelsAndIsMadeOnFirstUse) {
    auto& lib = engine::TextureLibrary::instance();
    for (const std::string& name : engine::defaultTextureNames()) {
        SCOPED_TRACE(name);
        // Has to come before the find below: asking for the texture by name is what makes it and
        // puts it in the library.
        auto t = engine::guiTexture(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(lib.find(name), t);  // made once, kept in the library
        ASSERT_GT(t->width(), 0);
        ASSERT_GT(t->height(), 0);
        // Four bytes a pixel with alpha last, which is why the loop below starts at 3 and steps by
        // 4.
        ASSERT_EQ(t->pixels().size(), static_cast<std::size_t>(t->width() * t->height() * 4));
        int opaque = 0;
        // Each comparison adds 0 or 1, so this counts the pixels that are more than half opaque.
        // One is enough to show that the picture is not blank.
        for (std::size_t i = 3; i < t->pixels().size(); i += 4) opaque += t->pixels()[i] > 128;
        EXPECT_GT(opaque, 0);
    }
    // Shapes on a clear background: the crosshair's corners are see-through.
    auto cross = engine::guiTexture("crosshair");
    // Pixels are stored row by row, so (x, y) sits y whole rows and x pixels in, and + 3 picks its
    // alpha.
    const auto alphaAt = [&](int x, int y) { return cross->pixels()[(y * cross->width() + x) * 4 + 3]; };
    EXPECT_LT(alphaAt(0, 0), 10);
    EXPECT_LT(alphaAt(cross->width() - 1, cross->height() - 1), 10);
    // A texture already in the library is kept; unknown names give nothing.
    auto own = engine::Texture::solid("icon_gun_test", Vec4(1));
    // Added before guiTexture is asked, so the pointer comparison shows that the lookup returns
    // the library's texture itself.
    lib.add(own);
    EXPECT_EQ(engine::guiTexture("icon_gun_test"), own);
    EXPECT_EQ(engine::guiTexture("no such texture"), nullptr);
    engine::makeDefaultTextures();
    // Making the whole set again must leave textures that already exist alone: the same pointer
    // comes back, so holders of the earlier one still share it with the library.
    EXPECT_EQ(lib.find("crosshair"), cross);
}

}  // namespace
