#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace engine {

bool InputRecorder::open(const std::string& path, std::string& error) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*f) {
        error = path + ": cannot write the input recording";
        return false;
    }
    file_ = std::move(f);
    out_ = file_.get();
    return true;
}

void InputRecorder::recordFrame(long frame) {
    if (!out_) return;
    // Without a touch-control layer this frame, the controls read as at rest.
    ControlState now;
    if (const ControlState* c = Input::controls()) now = *c;

    nlohmann::ordered_json line;
    line["frame"] = frame;
    nlohmann::ordered_json axes = nlohmann::ordered_json::object();
    if (now.horizontal != horizontal_) axes["Horizontal"] = now.horizontal;
    if (now.vertical != vertical_) axes["Vertical"] = now.vertical;
    const bool axesMoved = !axes.empty();
    line["axes"] = axes;  // keeps its place before the other fields; dropped below when empty
    if (now.zonesPressed != zones_) line["zones"] = now.zonesPressed;
    std::vector<std::string> keys = Input::keysReleased();
    // The back key from a pad button (or the phone's button) is written as the first bound back key.
    const auto& backKeys = Bindings::keys(Action::Back);
    const bool backByKey = std::any_of(keys.begin(), keys.end(), [](const std::string& k) {
        auto p = Bindings::find(Bindings::Device::Key, k);
        return p && p->action == Action::Back;
    });
    if (Input::backPressed() && !backByKey) {
        const auto bound = std::find_if(backKeys.begin(), backKeys.end(), [](auto& k) { return !k.empty(); });
        keys.push_back(bound != backKeys.end() ? *bound : "Escape");
    }
    if (!keys.empty()) line["keys"] = keys;
    // A press that comes up within its frame is a "pointer" tap; a held one is "pointerDown" and later
    // "pointerUp", so that buttons, which click on release, click in the same frame when replayed.
    const bool down = Input::pointerDown(), up = Input::pointerUp();
    if (holding_ && up) {
        const Vec2 p = down ? Input::pointerDownPosition() : Input::pointerPosition();
        line["pointerUp"] = {p.x, p.y};
        holding_ = false;
    }
    if (down) {
        const Vec2 p = Input::pointerDownPosition();
        if (Input::pointerHeld()) {
            line["pointerDown"] = {p.x, p.y};
            holding_ = true;
        } else {
            line["pointer"] = {p.x, p.y};
        }
    }
    const bool onlyAxes = line.size() == 2;
    const float prevH = horizontal_, prevV = vertical_;
    horizontal_ = now.horizontal;
    vertical_ = now.vertical;
    zones_ = now.zonesPressed;
    // A stick that moves and nothing else: the frame joins the track under way, or starts one.
    if (tracks_ && onlyAxes && lines_ > 0 && (axesMoved || !track_.empty()) &&
        extendTrack(frame, prevH, prevV, now.horizontal, now.vertical, axesMoved))
        return;
    closeTrack();
    if (!axesMoved) line.erase("axes");
    // Nothing but the frame: nothing changed. The first frame is written all the same, so that every
    // recording starts with a line and a target that cannot take it is found out when it is flushed.
    if (line.size() == 1 && lines_ > 0) return;

    *out_ << line.dump() << '\n';
    ++lines_;
}

bool InputRecorder::extendTrack(long frame, float fromH, float fromV, float h, float v, bool moved) {
    const float k = static_cast<float>(InputScript::kAxisSteps);
    // Only axes on the track's steps.
    auto steps = [k](float a) { return std::lround(a * k); };
    auto onSteps = [&](float a) { return static_cast<float>(steps(a)) / k == a; };
    if (!onSteps(fromH) || !onSteps(fromV) || !onSteps(h) || !onSteps(v)) return false;
    const long dh = steps(h) - steps(fromH), dv = steps(v) - steps(fromV);
    if (track_.empty()) trackStart_ = frame;
    InputScript::appendTrackStep(track_, dh);
    InputScript::appendTrackStep(track_, dv);
    trackFrames_.push_back(static_cast<int>(track_.size()));
    trackIdle_ = moved ? 0 : trackIdle_ + 1;
    // A stick at rest for a while, or a long track, ends the line.
    if (trackIdle_ >= kTrackIdleFrames || static_cast<int>(trackFrames_.size()) >= kTrackMaxFrames)
        closeTrack();
    return true;
}

void InputRecorder::closeTrack() {
    if (track_.empty()) return;
    // The frames at rest at its end add nothing: the axes stay where the track left them.
    const std::size_t kept = trackFrames_.size() - static_cast<std::size_t>(trackIdle_);
    track_.resize(kept == 0 ? 0 : static_cast<std::size_t>(trackFrames_[kept - 1]));
    if (!track_.empty()) {
        nlohmann::ordered_json line;
        line["frame"] = trackStart_;
        line["axesTrack"] = track_;
        *out_ << line.dump() << '\n';
        ++lines_;
    }
    track_.clear();
    trackFrames_.clear();
    trackIdle_ = 0;
}

bool InputRecorder::flush() {
    if (!out_) return false;
    closeTrack();
    out_->flush();
    return static_cast<bool>(*out_);
}

}  // namespace engine
