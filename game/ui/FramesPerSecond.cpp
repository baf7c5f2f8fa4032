/*
 * Sums frame times and counts frames in update until updateInterval has passed, then turns the two
 * into one average rate and starts both again from zero. onGUI draws the last text made, so the
 * label stays empty through the first interval.
 */
#include "game/ui/FramesPerSecond.h"

#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace game {

ENGINE_DEFINE_COMPONENT(FramesPerSecond, t) {}

void FramesPerSecond::start() {
    engine::Time::setTargetFrameRate(60);
}

void FramesPerSecond::update() {
    seconds += engine::Time::deltaTime();
    frames += 1;
    if (seconds >= updateInterval) {
        // For example, 60 frames in 1.005 s give about 59.70.
        const float rate = frames / seconds;
        text = formatRate(rate);
        style_label.textColour = rateColour(rate);
        seconds = 0;
        frames = 0;
    }
}

void FramesPerSecond::onGUI() {
    engine::Gui::label(pos_shadow, text, style_shadow);
    engine::Gui::label(pos_label, text, style_label);
}

engine::Vec4 FramesPerSecond::rateColour(float rate) {
    if (rate < 10) return {1, 0, 0, 1};
    if (rate < 30) return {1, 0.92f, 0.016f, 1};
    return {0, 1, 0, 1};
}

std::string FramesPerSecond::formatRate(float rate) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f FPS", static_cast<double>(rate));
    return buf;
}

}  // namespace game
