/*
 * Plays a saved replay in the running engine, on a copy of the player's settings. start() swaps
 * the store and asks for the scene; playback begins only when sceneLoaded sees a mission scene.
 * From then on beforeFrame replaces the live input with the script's, afterFrame counts, and end()
 * puts the real store back after the last frame. Between drawn frames, extraFrames tells the
 * caller how many more to run for the chosen speed.
 */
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

// Ending a watch under way comes first, or the new copy would be made from the old copy instead of
// the real settings. Speed goes back to 1 here, so setSpeed has an effect only after start().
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
    // Must come before applyReplaySettings, which writes the replay's bests and mission number
    // into the current store.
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

// 0 starts a skip and keeps the old speed; any other value ends the skip, but only 1, 2 and 4
// change the speed.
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
    // Lets afterFrame leave out the frame in which the load happened, as the recording does.
    loadedAt_ = engine::Time::frameCount();
}

void WatchMode::beforeFrame() {
    if (!replay_ || !playing_) return;
    // The viewer's keys and clicks have to be read before the reset below wipes them.
    if (window_) {
        if (engine::Input::keyReleased("1")) speed_ = 1;
        if (engine::Input::keyReleased("2")) speed_ = 2;
        if (engine::Input::keyReleased("4")) speed_ = 4;
        if (engine::Input::keyReleased("End") || engine::Input::keyReleased("Escape")) skipping_ = true;
        pressBar();
    }
    // The player's own input does not reach the mission being watched (headless runs too, so that the
    // same path is the one their tests check).
    const engine::ScriptedControls held = engine::Input::scripted();
    engine::Input::reset();
    engine::Input::scripted() = held;
    replay_->script.apply(frame_);
}

void WatchMode::afterFrame() {
    if (!replay_ || !playing_) return;
    // The frame in which the scene was loaded belonged to the scene before.
    if (engine::Time::frameCount() == loadedAt_) return;
    // With a total of 3, the frames 0, 1 and 2 are played and the watch ends as frame_ reaches 3.
    if (++frame_ >= total_) end();
}

int WatchMode::extraFrames() const {
    if (!replay_ || !playing_) return 0;
    // One is taken off for the frame that runs anyway. At frame 97 of 100, 2 are left, so 4x asks
    // for 3 extra and gets 2.
    const long left = std::max(0L, total_ - frame_ - 1);
    const long wanted = skipping_ ? kSkipFramesPerDraw : speed_ - 1;
    return static_cast<int>(std::min(left, wanted));
}

// The recorded length applies as soon as a replay is set, whatever the display's rate, because the
// input only fits frames of that length.
float WatchMode::frameLength(float realDt) const {
    return replay_ ? frameLength_ : realDt;
}

namespace {

// The watch's bar at the foot of the screen (GUI-pass pixels, origin top left): a line saying what plays
// and a button for each speed and one back to the panel.
struct Bar {
    engine::Rect line;
    engine::Rect buttons[4];  // 1x, 2x, 4x, back to the panel
};
constexpr const char* kButtonText[4] = {"1x", "2x", "4x", "BACK TO PANEL"};
// Matches kButtonText by index; 0 is setSpeed's skip, so the last button runs the replay to its
// end.
constexpr int kButtonSpeed[4] = {1, 2, 4, 0};

Bar bar() {
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    constexpr float kH = 44, kGap = 8, kSmall = 64, kBack = 200, kLine = 520;
    // 520 + 3 * 72 + 8 + 200 = 944. On a 1280 wide screen the bar starts at x = 168 and its
    // buttons at 696, 768, 840 and 912.
    const float total = kLine + 3 * (kSmall + kGap) + kGap + kBack;
    float x = (w - total) * 0.5f;
    const float y = h - kH - 16;
    Bar b;
    b.line = {x, y, kLine, kH};
    x += kLine + kGap;
    for (int i = 0; i < 3; ++i, x += kSmall + kGap) b.buttons[i] = {x, y, kSmall, kH};
    b.buttons[3] = {x, y, kBack, kH};
    return b;
}

}  // namespace

void WatchMode::pressBar() {
    if (!engine::Input::pointerDown()) return;
    const engine::Vec2 p = engine::Input::pointerDownPosition();
    // The pointer's y counts from the bottom and the GUI's from the top: 60 on a 720 high screen
    // becomes 660.
    const engine::Vec2 gui(p.x, static_cast<float>(engine::Screen::height()) - p.y);
    const Bar b = bar();
    for (int i = 0; i < 4; ++i)
        if (b.buttons[i].contains(gui)) setSpeed(kButtonSpeed[i]);
}

void WatchMode::draw() const {
    if (!replay_ || !playing_) return;
    const Bar b = bar();
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::MiddleCenter;
    const std::string text =
        "REPLAY " + (skipping_ ? std::string("TO THE END") : std::to_string(speed_) + "x") + "   " +
        std::to_string(frame_ * 100 / std::max(1L, total_)) + "%   (keys 1 2 4, End, Esc)";
    engine::Gui::box(b.line, engine::Vec4(0.02f, 0.05f, 0.1f, 0.8f));
    engine::Gui::label(b.line, text, style);
    for (int i = 0; i < 4; ++i) {
        // While skipping, only the button with speed 0 lights up, although speed_ still holds the
        // earlier speed.
        const bool on = skipping_ ? kButtonSpeed[i] == 0 : kButtonSpeed[i] == speed_;
        engine::Gui::box(b.buttons[i], on ? engine::Vec4(0.2f, 0.45f, 0.8f, 0.9f)
                                          : engine::Vec4(0.1f, 0.17f, 0.28f, 0.85f));
        engine::Gui::label(b.buttons[i], kButtonText[i], style);
    }
}

// The real store goes back before the copy is destroyed, or Settings would point at a dead object.
// A repeated call changes nothing, as real_ is null by then.
void WatchMode::end() {
    if (real_) engine::Settings::setStore(real_);
    real_ = nullptr;
    copy_.reset();
    replay_.reset();
    playing_ = false;
}

}  // namespace app
