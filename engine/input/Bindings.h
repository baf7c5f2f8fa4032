#pragma once
// The player's key and gamepad-button bindings: which keys and buttons drive each action. The touch-control
// layer reads its keyboard and pad input through this table, and Input::backPressed() reads the back key
// from it, so a rebound key takes effect in the next frame.
//
// Every action has two key slots and two pad slots; an empty slot is unbound. A key (or button) is bound
// to at most one slot: binding one that another slot holds swaps the two slots' contents, so the other
// action takes over the key this slot had (or goes unbound in that slot when this one was empty).
//
// Pad button names: "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DPadUp",
// "DPadDown", "DPadLeft", "DPadRight", and the triggers "LeftTrigger", "RightTrigger" (pressed when
// pulled past the touch controller's threshold). Key names are Input's, matched without regard to case.
// The phone's back button always acts as the back key, whatever the table says.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

enum class Action {
    SteerLeft,   // "Horizontal" -1
    SteerRight,  // "Horizontal" +1
    PitchUp,     // "Vertical" +1: the nose tips down (the helicopter descends)
    PitchDown,   // "Vertical" -1: the nose comes up (it climbs)
    Forward,
    Backward,
    Gun,
    Rockets,
    GuidedMissiles,
    Back,  // pause in a mission, back in the menus
    Count
};

class Bindings {
  public:
    static constexpr int kActions = static_cast<int>(Action::Count);
    static constexpr int kSlots = 2;
    enum class Device { Key, Pad };
    using Slots = std::array<std::string, kSlots>;

    // Stable identifier (settings keys, scene data): "steerLeft", "gun", "back", ...
    static const char* id(Action a);
    // What the options screen shows: "Steer left", "Gun", "Pause / back", ...
    static const char* label(Action a);
    static std::optional<Action> fromId(const std::string& id);

    static const Slots& keys(Action a);
    static const Slots& pads(Action a);
    static const Slots& slots(Device d, Action a) { return d == Device::Key ? keys(a) : pads(a); }
    static Slots defaults(Device d, Action a);

    // Binds `name` into slot `slot` of `a`, swapping with the slot that held it before (see above).
    // An empty name clears the slot. Returns false (and changes nothing) for a bad slot or an unknown
    // pad button.
    static bool bind(Device d, Action a, int slot, const std::string& name);
    // Replaces both slots of `a` at once (stored settings); names already bound elsewhere are left out.
    static void setSlots(Device d, Action a, const Slots& names);
    static void resetToDefaults();

    // The action and slot a key or button is bound to.
    struct Place {
        Action action;
        int slot;
    };
    static std::optional<Place> find(Device d, const std::string& name);

    // Input of this frame through the table.
    static bool held(Action a);      // a bound key or button is down (or went down and up this frame)
    static bool released(Action a);  // a bound key or button came up in this frame
    // Trigger travel that counts as a press of "LeftTrigger" / "RightTrigger".
    static void setTriggerThreshold(float t) { triggerThreshold_ = t; }

    static bool isPadButtonName(const std::string& name);
    // The pad button named, if it is one ("A", "DPadUp", ...; not the triggers).
    static std::optional<PadButton> padButton(const std::string& name);
    // Every pad button or trigger that went down in this frame, by name (the options screen listens).
    static std::vector<std::string> padPressedNames();

  private:
    static inline float triggerThreshold_ = 0.5f;
};

}  // namespace engine
