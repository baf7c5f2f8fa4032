// FramesPerSecond: a rate over one second of scaled frame time, its text and colour, what a pause does
// to it, and the label drawn over its shadow.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/DrawRecorder.h"
#include "game/ui/FramesPerSecond.h"
#include "tests/support/Frames.h"

using engine::Vec4;
using game::FramesPerSecond;

namespace {

const Vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1);

struct World {
    engine::Engine eng;
    FramesPerSecond* fps = nullptr;
    World() {
        engine::Time::setTargetFrameRate(-1);
        fps = eng.scene().create("FPS").addComponent<FramesPerSecond>();
    }
    ~World() { engine::Time::setTimeScale(1); }
    // Frame lengths that are exact in binary, so sums of them are exact.
    void frames(int n, float dt) { rotor_test::stepFrames(eng, n, dt); }
};

TEST(FramesPerSecondTest, AsksForSixtyFramesAndShowsTheFirstRateAfterOneSecond) {
    World w;
    w.frames(1, 0.25f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    w.frames(2, 0.25f);
    EXPECT_EQ(w.fps->labelText(), "");  // 0.75 s: nothing measured yet
    w.frames(1, 0.25f);
    EXPECT_EQ(w.fps->labelText(), "4.00 FPS");
    EXPECT_EQ(w.fps->labelStyle().textColour, kRed);
    // The next measurement starts from zero.
    w.frames(32, 1.0f / 32.0f);
    EXPECT_EQ(w.fps->labelText(), "32.00 FPS");
    EXPECT_EQ(w.fps->labelStyle().textColour, kGreen);
}

TEST(FramesPerSecondTest, ColourBands) {
    const struct {
        float rate;
        Vec4 colour;
    } cases[] = {
        {0, kRed}, {9.99f, kRed}, {10, FramesPerSecond::rateColour(29.99f)}, {30, kGreen}, {144, kGreen}};
    for (const auto& c : cases) EXPECT_EQ(FramesPerSecond::rateColour(c.rate), c.colour) << c.rate;
    const Vec4 yellow = FramesPerSecond::rateColour(29.99f);
    EXPECT_NE(yellow, kRed);
    EXPECT_NE(yellow, kGreen);
    EXPECT_GT(yellow.r, 0.9f);
    EXPECT_GT(yellow.g, 0.8f);
    EXPECT_LT(yellow.b, 0.1f);
    EXPECT_EQ(FramesPerSecond::formatRate(59.874f), "59.87 FPS");
}

TEST(FramesPerSecondTest, APauseKeepsTheTextAndItsFramesCountIntoTheNextRate) {
    World w;
    w.frames(4, 0.25f);
    ASSERT_EQ(w.fps->labelText(), "4.00 FPS");
    engine::Time::setTimeScale(0);
    w.frames(8, 0.25f);
    EXPECT_EQ(w.fps->labelText(), "4.00 FPS");  // no frame time passes
    engine::Time::setTimeScale(1);
    w.frames(4, 0.25f);
    EXPECT_EQ(w.fps->labelText(), "12.00 FPS");  // 8 paused + 4 frames in one second
}

TEST(FramesPerSecondTest, TheLabelIsDrawnOverItsShadowOnePixelDownRight) {
    testing_gui::DrawRecorder rec;
    World w;
    w.frames(32, 1.0f / 32.0f);
    rec.clear();
    w.frames(1, 1.0f / 32.0f);
    ASSERT_EQ(rec.calls.size() % 2, 0u);
    ASSERT_FALSE(rec.calls.empty());
    const std::size_t half = rec.calls.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        const auto& shadow = rec.calls[i];
        const auto& label = rec.calls[half + i];
        EXPECT_EQ(shadow.colour, Vec4(1));  // the GUI's default colour
        EXPECT_EQ(label.colour, kGreen);
        EXPECT_FLOAT_EQ(shadow.rect.x, label.rect.x + 1);
        EXPECT_FLOAT_EQ(shadow.rect.y, label.rect.y + 1);
    }
    // Top left corner of the screen.
    EXPECT_LT(rec.calls[half].rect.x, 20);
    EXPECT_LT(rec.calls[half].rect.y, 30);
}

}  // namespace
