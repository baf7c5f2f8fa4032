// The busy indicator: a spinner over the screen from start() until stop() or until the scene it was
// started in has been replaced (and it was seen for a moment), turning in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/DrawRecorder.h"
#include "engine/platform/BusyIndicator.h"

using engine::BusyIndicator;

namespace {

// The index of the most opaque dot of one drawn spinner.
int leadDot(const testing_gui::DrawRecorder& rec) {
    const auto dots = rec.of("circle");
    const auto it = std::max_element(dots.begin(), dots.end(),
                                     [](const auto& a, const auto& b) { return a.colour.a < b.colour.a; });
    return static_cast<int>(it - dots.begin());
}

TEST(BusyIndicatorTest, ShownFromStartUntilStopOrUntilTheSceneIsReplaced) {
    testing_gui::DrawRecorder rec;
    engine::Engine eng;
    BusyIndicator::stop();
    BusyIndicator::draw();
    EXPECT_TRUE(rec.calls.empty());

    BusyIndicator::setStyle(engine::BusyStyle::Large);
    BusyIndicator::start();
    EXPECT_TRUE(BusyIndicator::shown());
    BusyIndicator::draw();
    EXPECT_EQ(static_cast<int>(rec.of("circle").size()), BusyIndicator::kDots);
    EXPECT_EQ(rec.calls.size(), static_cast<std::size_t>(BusyIndicator::kDots) + 1);  // and its backdrop
    // Centred on the screen.
    float cx = 0, cy = 0;
    for (const auto& c : rec.of("circle")) {
        cx += c.rect.center().x / BusyIndicator::kDots;
        cy += c.rect.center().y / BusyIndicator::kDots;
    }
    EXPECT_NEAR(cx, engine::Screen::width() * 0.5f, 1);
    EXPECT_NEAR(cy, engine::Screen::height() * 0.5f, 1);

    BusyIndicator::stop();
    rec.clear();
    BusyIndicator::draw();
    EXPECT_TRUE(rec.calls.empty());

    // A load replaces the scene: the indicator stays over the new one for a moment, then its job is done.
    BusyIndicator::start();
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(BusyIndicator::shown());
    eng.setScene(std::make_unique<engine::Scene>("Loading"));
    int frames = 0;
    while (BusyIndicator::shown() && frames < 100) {
        eng.frame(0.1f);
        ++frames;
    }
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);
    // Without a load it stays until stopped, however long that takes.
    BusyIndicator::start();
    for (int i = 0; i < 30; ++i) eng.frame(0.1f);
    EXPECT_TRUE(BusyIndicator::shown());
    BusyIndicator::stop();
}

TEST(BusyIndicatorTest, TurnsInRealTimeWhileTheGameIsFrozen) {
    testing_gui::DrawRecorder rec;
    engine::Engine eng;
    engine::Time::setTimeScale(0);
    BusyIndicator::setStyle(engine::BusyStyle::Small);
    BusyIndicator::start();
    BusyIndicator::draw();
    const int first = leadDot(rec);
    EXPECT_EQ(rec.calls.size(), static_cast<std::size_t>(BusyIndicator::kDots));  // no backdrop
    // A quarter turn later.
    eng.frame(0.25f / BusyIndicator::kTurnsPerSecond);
    rec.clear();
    BusyIndicator::draw();
    EXPECT_EQ(leadDot(rec), (first + BusyIndicator::kDots / 4) % BusyIndicator::kDots);
    BusyIndicator::stop();
    engine::Time::setTimeScale(1);
}

}  // namespace
