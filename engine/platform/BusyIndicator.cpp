/*
 * Keeps one shared busy state and paints it as a ring of fading dots. start() notes the running
 * scene and the time; draw() asks shown(), which may itself end the state. Without a scene change,
 * only stop() ends it.
 */
#include "engine/platform/BusyIndicator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/render/Draw2D.h"

namespace engine {

namespace {

// The address serves only for comparison and is never dereferenced; null means no engine or no
// scene.
const void* runningScene() {
    Engine* e = Engine::current();
    return e && e->hasScene() ? &e->scene() : nullptr;
}

}  // namespace

void BusyIndicator::start() {
    running_ = true;
    scene_ = runningScene();
    startedAt_ = Time::unscaledTime();
}

void BusyIndicator::stop() {
    running_ = false;
    scene_ = nullptr;
}

// If started at 10.0 s with the scene replaced at 10.2 s, it stays up until 10.5 s.
bool BusyIndicator::shown() {
    // The load it stood for is done.
    if (running_ && scene_ != runningScene() && Time::unscaledTime() - startedAt_ >= kMinimumSeconds) stop();
    return running_;
}

void BusyIndicator::draw() {
    if (!shown()) return;
    auto dot = guiTexture("circle");
    if (!dot) return;
    Draw2D& d = Draw2D::current();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The smaller side sets the scale: at 1920x1080 the radius is 64.8, or 32.4 for Small.
    const float unit = std::min(w, h);
    const float radius = unit * (style_ == BusyStyle::Small ? 0.03f : 0.06f);
    const float dotSize = radius * 0.36f;
    const Vec3 rgb = style_ == BusyStyle::White ? Vec3(1) : Vec3(0.85f, 0.88f, 0.92f);
    if (style_ == BusyStyle::Large) {
        const float back = radius * 2.8f;
        d.rect({w * 0.5f - back * 0.5f, h * 0.5f - back * 0.5f, back, back}, Vec4(0, 0, 0, 0.45f));
    }
    // The lead dot goes round clockwise; the ones behind it fade.
    const float turn = std::fmod(Time::unscaledTime() * kTurnsPerSecond, 1.0f);
    const int lead = static_cast<int>(turn * kDots) % kDots;
    constexpr float kTau = 6.28318531f;
    for (int i = 0; i < kDots; ++i) {
        const float a = kTau * static_cast<float>(i) / kDots;
        const float x = w * 0.5f + std::sin(a) * radius, y = h * 0.5f - std::cos(a) * radius;
        // Adding kDots keeps the remainder non-negative: lead 3 and dot 5 give 10 behind, alpha
        // about 0.27. Alpha runs from 1 at the lead to 0.2.
        const int behind = (lead - i + kDots) % kDots;
        const float alpha = 1.0f - 0.8f * static_cast<float>(behind) / (kDots - 1);
        d.image(*dot, {x - dotSize * 0.5f, y - dotSize * 0.5f, dotSize, dotSize}, Vec4(rgb, alpha));
    }
}

}  // namespace engine
