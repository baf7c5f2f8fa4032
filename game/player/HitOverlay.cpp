#include "game/player/HitOverlay.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"

namespace game {

ENGINE_DEFINE_COMPONENT(HitOverlay, t) {
    t.field("overlays", &HitOverlay::overlays);
    t.field("areas", &HitOverlay::areas);
    t.message("BulletFlash", &HitOverlay::BulletFlash);
    t.message("RocketFlash", &HitOverlay::RocketFlash);
}

void HitOverlay::awake() {
    fit();
}

void HitOverlay::fit() {
    opacity_.resize(overlays.size(), 0.0f);
}

void HitOverlay::BulletFlash() {
    fit();
    // Two picks among the first five images; the same one may come up twice.
    const int count = std::min<int>(5, static_cast<int>(opacity_.size()));
    for (int k = 0; k < 2 && count > 0; ++k) opacity_[engine::Random::range(0, count)] = kFullStrength;
}

void HitOverlay::RocketFlash() {
    fit();
    std::fill(opacity_.begin(), opacity_.end(), kFullStrength);
}

float HitOverlay::opacity(int i) const {
    return i >= 0 && i < static_cast<int>(opacity_.size()) ? opacity_[i] : 0.0f;
}

void HitOverlay::update() {
    const float fade = kFadePerSecond * engine::Time::deltaTime();
    for (float& o : opacity_)
        if (o > 0) o = std::max(0.0f, o - fade);
}

void HitOverlay::onGUI() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vec4 saved = engine::Gui::colour();
    for (size_t i = 0; i < opacity_.size() && i < overlays.size(); ++i) {
        if (opacity_[i] <= 0) continue;
        const engine::Vec4 a = i < areas.size() ? areas[i] : engine::Vec4(0, 0, 1, 1);
        engine::Gui::setColour(engine::Vec4(1, 1, 1, std::min(1.0f, opacity_[i] / kFullStrength)));
        // Each area shows its own part of a screen-wide image, so a strip's inner edge is the image's
        // faint middle rather than its strong rim.
        engine::Gui::drawTexture(engine::Rect{a.x * w, a.y * h, a.z * w, a.w * h}, overlays[i],
                                 engine::Rect{a.x, a.y, a.z, a.w});
    }
    engine::Gui::setColour(saved);
}

}  // namespace game
