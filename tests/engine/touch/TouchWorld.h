#pragma once
// A tiny mission-like scene for the touch-control tests: a driver that polls and updates the controller
// each frame (as the game's state holder does) and the controller on "_Touch Controller".
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/touch/TouchController.h"

namespace touchtest {

class Driver : public engine::Component {
    ENGINE_COMPONENT(Driver)
  public:
    engine::TouchController* ctrl = nullptr;
    void update() override {
        ctrl->poll();
        ctrl->update();
    }
    void onGUI() override { ctrl->draw(); }
};

// What one frame's input came to, as the game sees it.
struct Snapshot {
    float h = 0, v = 0;
    std::vector<int> zones;
    std::vector<std::string> keysReleased;
    bool pointerDown = false;
    engine::Vec2 pointerAt{0};
    bool operator==(const Snapshot&) const = default;
};

struct World {
    engine::Engine engine;
    engine::TouchController* ctrl = nullptr;
    Driver* driver = nullptr;
    std::function<void(long frame)> input;  // raw input of a frame, fed at its input step
    engine::InputScript* script = nullptr;
    long frameIndex = 0;

    World() {
        engine::Input::reset();
        auto& d = engine.scene().create("GameState");
        driver = d.addComponent<Driver>();
        ctrl = engine.scene().create("_Touch Controller").addComponent<engine::TouchController>();
        driver->ctrl = ctrl;
        engine.onInput = [this] {
            frameIndex = engine::Time::frameCount();
            engine::Input::beginFrame();
            if (input) input(frameIndex);
            if (script) script->apply(frameIndex);
        };
    }
    ~World() { engine::Input::reset(); }

    void frame() { engine.frame(1.0f / 60.0f); }

    engine::Vec2 centreOf(int zone) const {
        const engine::Rect& r = ctrl->zone(zone).screenRect();
        return r.center();
    }

    std::vector<int> pressed() const {
        std::vector<int> out;
        for (int id = 0; id < ctrl->zoneCount(); ++id)
            if (ctrl->zone(id).pressed()) out.push_back(id);
        return out;
    }

    Snapshot snapshot() const {
        Snapshot s;
        s.h = ctrl->axis("Horizontal");
        s.v = ctrl->axis("Vertical");
        s.zones = pressed();
        s.keysReleased = engine::Input::keysReleased();
        s.pointerDown = engine::Input::pointerDown();
        if (s.pointerDown) s.pointerAt = engine::Input::pointerDownPosition();
        return s;
    }
};

}  // namespace touchtest
