#include "app/WatchMode.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"

namespace app {

namespace {
// Frames a skip runs between two drawn frames.
constexpr int kSkipFramesPerDraw = 900;
}  // namespace

WatchMode::~WatchMode() {
    end();
}

void WatchMode::start(engine::Engine& engine, Replay replay, bool now, bool window) {
    end();
    real_ = &engine::Settings::store();
    copy_ = engine::SettingsStore::openInMemory();
    for (const auto& [key, value] : real_->all()) {
        if (value.kind == engine::SettingsValue::Kind::Int)
            copy_->setInt(key, value.intValue);
        else
            copy_->setString(key, value.stringValue);
    }
    engine::Settings::setStore(copy_.get());
    applyReplaySettings(replay.header);
    total_ = replay.header.value("frames", 0L);
    frameLength_ = replay.header.value("frameLength", 1.0f / 60.0f);
    const std::string scene = replay.header.value("scene", std::string());
    replay_ = std::move(replay);
    window_ = window;
    playing_ = false;
    frame_ = 0;
    speed_ = 1;
    skipping_ = false;
    if (now)
        engine.loadNow(scene);
    else
        engine.requestLoad(scene);
}

void WatchMode::setSpeed(int speed) {
    skipping_ = speed == 0;
    if (speed == 1 || speed == 2 || speed == 4) speed_ = speed;
}

void WatchMode::sceneLoaded(engine::Scene& scene) {
    if (!replay_ || playing_) return;
    if (!isMissionScene(scene.name())) return;
    startMissionState(replay_->header.value("seed", std::uint64_t(1)));
    engine::Input::reset();  // nothing held over from before
    playing_ = true;
    loadedAt_ = engine::Time::frameCount();
}

void WatchMode::beforeFrame() {
    if (!replay_ || !playing_) return;
    if (window_) {
        if (engine::Input::keyReleased("1")) speed_ = 1;
        if (engine::Input::keyReleased("2")) speed_ = 2;
        if (engine::Input::keyReleased("4")) speed_ = 4;
        if (engine::Input::keyReleased("End") || engine::Input::keyReleased("Escape")) skipping_ = true;
        // The player's own input does not reach the mission being watched.
        const engine::ScriptedControls held = engine::Input::scripted();
        engine::Input::reset();
        engine::Input::scripted() = held;
    }
    replay_->script.apply(frame_);
}

void WatchMode::afterFrame() {
    if (!replay_ || !playing_) return;
    // The frame in which the scene was loaded belonged to the scene before.
    if (engine::Time::frameCount() == loadedAt_) return;
    if (++frame_ >= total_) end();
}

int WatchMode::extraFrames() const {
    if (!replay_ || !playing_) return 0;
    const long left = std::max(0L, total_ - frame_ - 1);
    const long wanted = skipping_ ? kSkipFramesPerDraw : speed_ - 1;
    return static_cast<int>(std::min(left, wanted));
}

float WatchMode::frameLength(float realDt) const {
    return replay_ ? frameLength_ : realDt;
}

void WatchMode::draw() const {
    if (!replay_ || !playing_) return;
    const std::string text = "REPLAY " + std::to_string(skipping_ ? 0 : speed_) + "x   " +
                             std::to_string(frame_ * 100 / std::max(1L, total_)) +
                             "%      1 / 2 / 4: SPEED    END: SKIP    ESC: BACK TO THE PANEL";
    engine::GuiStyle style;
    const engine::Vec2 size = engine::Gui::measure(text, style);
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    const engine::Rect box{(w - size.x) * 0.5f - 12, h - size.y - 30, size.x + 24, size.y + 12};
    engine::Gui::box(box, engine::Vec4(0.02f, 0.05f, 0.1f, 0.8f));
    engine::Gui::label({box.x + 12, box.y + 6, size.x, size.y}, text, style);
}

void WatchMode::end() {
    if (real_) engine::Settings::setStore(real_);
    real_ = nullptr;
    copy_.reset();
    replay_.reset();
    playing_ = false;
}

}  // namespace app
