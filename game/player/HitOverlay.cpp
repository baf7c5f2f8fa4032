#include "game/player/HitOverlay.h"

#include <algorithm>
#include <cmath>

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

void HitOverlay::noteFlash() {
    recentFlashes_ += 1;
}

void HitOverlay::BulletFlash() {
    fit();
    noteFlash();
    // Two picks among the first five images; the same one may come up twice.
    const int count = std::min<int>(5, static_cast<int>(opacity_.size()));
    for (int k = 0; k < 2 && count > 0; ++k) opacity_[engine::Random::range(0, count)] = kFullStrength;
}

void HitOverlay::RocketFlash() {
    fit();
    noteFlash();
    std::fill(opacity_.begin(), opacity_.end(), kFullStrength);
}

float HitOverlay::opacity(int i) const {
    return i >= 0 && i < static_cast<int>(opacity_.size()) ? opacity_[i] : 0.0f;
}

void HitOverlay::update() {
    const float fade = kFadePerSecond * engine::Time::deltaTime();
    for (float& o : opacity_)
        if (o > 0) o = std::max(0.0f, o - fade);
    // Recent flashes count less as game time passes (down to a third every kSteadyWindow seconds).
    recentFlashes_ *= std::exp(-engine::Time::deltaTime() / kSteadyWindow);
}

float HitOverlay::shownAlpha() const {
    float strongest = 0;
    for (float o : opacity_) strongest = std::max(strongest, o);
    const float a = std::min(1.0f, strongest / kFullStrength);
    // Hits that keep coming leave a gentle tint rather than a screen that stays red.
    return recentFlashes_ > kSteadyFlashes ? std::min(a, kSteadyAlpha) : a;
}

void HitOverlay::onGUI() {
    const float a = shownAlpha();
    if (a <= 0 || overlays.empty()) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vec4 saved = engine::Gui::colour();
    // One image over the whole screen, its edge strong and its middle clear, so there are no strips
    // and no seams; its strength follows the strongest of the flashed overlays.
    engine::Gui::setColour(engine::Vec4(1, 1, 1, a));
    engine::Gui::drawTexture(engine::Rect{0, 0, w, h}, overlays.front());
    engine::Gui::setColour(saved);
}

}  // namespace game
