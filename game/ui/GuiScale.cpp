/*
 * Scales pixel sizes in place by the ratio of the real screen to the design screen, so start has
 * to run once per object: a second run, or a second GuiScale further up the tree, would scale
 * values that are already scaled.
 */
#include "game/ui/GuiScale.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiTexture.h"
#include "game/ui/Options.h"

namespace game {

ENGINE_DEFINE_COMPONENT(GuiScale, t) {}

float GuiScale::hudScale() {
    return static_cast<float>(Options::get("hudScale")) / 100.0f;
}

void GuiScale::start() {
    const int width = engine::Screen::width();
    // On a 1280 x 720 screen sx is 1.6 and sy is 1.5, so an inset 100 wide and 40 high becomes 160
    // x 60.
    const double sx = static_cast<double>(width) / kDesignWidth;
    const double sy = static_cast<double>(engine::Screen::height()) / kDesignHeight;
    for (engine::GuiTexture* t : object().getComponentsInChildren<engine::GuiTexture>()) {
        engine::Rect& r = t->pixelInset;
        r = {static_cast<float>(sx * r.x), static_cast<float>(sy * r.y), static_cast<float>(sx * r.w),
             static_cast<float>(sy * r.h)};
    }
    for (engine::GuiText* t : object().getComponentsInChildren<engine::GuiText>()) {
        t->pixelOffset = {static_cast<float>(sx * t->pixelOffset.x),
                          static_cast<float>(sy * t->pixelOffset.y)};
        // The largest whole size not above width/800 times the size, exactly (no rounding of 1.6 * 15).
        t->fontSize = static_cast<int>(std::floor(static_cast<double>(width) * t->fontSize / kDesignWidth));
    }
}

}  // namespace game
