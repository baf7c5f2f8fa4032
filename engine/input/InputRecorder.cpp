#include "engine/input/InputRecorder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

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
    if (!axes.empty()) line["axes"] = axes;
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
    horizontal_ = now.horizontal;
    vertical_ = now.vertical;
    zones_ = now.zonesPressed;
    // Nothing but the frame: nothing changed. The first frame is written all the same, so that every
    // recording starts with a line and a target that cannot take it is found out when it is flushed.
    if (line.size() == 1 && lines_ > 0) return;

    *out_ << line.dump() << '\n';
    ++lines_;
}

bool InputRecorder::flush() {
    if (!out_) return false;
    out_->flush();
    return static_cast<bool>(*out_);
}

}  // namespace engine
