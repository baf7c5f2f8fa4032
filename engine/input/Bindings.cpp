/*
 * Holds a live table from actions to key and pad names, filled from built-in defaults, and answers
 * each query by looking the bound names up in Input. Edits go through bind and setSlots, which
 * search the table with find first, so that a name sits in at most one slot per device. Key names
 * are brought to Input's canonical spelling before they are stored, while pad names must match
 * exactly. The table is one process-wide object, so a change shows in the next query.
 */
#include "engine/input/Bindings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {

namespace {

struct ActionInfo {
    const char* id;
    const char* label;
    Bindings::Slots keys, pads;
};

// Rows stand in Action order, because index() and fromId() cast between a row's position and the
// enum value. A new action needs its row at the same place as its enumerator.
const std::array<ActionInfo, Bindings::kActions>& info() {
    static const std::array<ActionInfo, Bindings::kActions> table = {{
        {"steerLeft", "Steer left", {"A", "Left"}, {"DPadLeft", ""}},
        {"steerRight", "Steer right", {"D", "Right"}, {"DPadRight", ""}},
        {"pitchUp", "Nose down (descend)", {"W", "Up"}, {"DPadUp", ""}},
        {"pitchDown", "Nose up (climb)", {"S", "Down"}, {"DPadDown", ""}},
        {"forward", "Forward", {"E", ""}, {"A", ""}},
        {"backward", "Backward", {"Q", ""}, {"B", ""}},
        {"gun", "Gun", {"J", "1"}, {"RightTrigger", ""}},
        {"rockets", "Rockets", {"K", "2"}, {"LeftTrigger", ""}},
        {"guidedMissiles", "Guided missiles", {"L", "3"}, {"X", ""}},
        {"back", "Pause / back", {"Escape", ""}, {"Back", "Start"}},
    }};
    return table;
}

// Views, so that matching a name (the frame passes ask for their bound buttons every frame) compares
// lengths before letters.
constexpr std::array<std::string_view, static_cast<int>(PadButton::Count)> kPadNames = {
    "A",      "B",        "X",        "Y",        "Back", "Start", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

struct Table {
    std::array<Bindings::Slots, Bindings::kActions> keys, pads;
    Table() {
        for (int i = 0; i < Bindings::kActions; ++i) {
            keys[i] = info()[i].keys;
            pads[i] = info()[i].pads;
        }
    }
};

Table& table() {
    static Table t;
    return t;
}

std::array<Bindings::Slots, Bindings::kActions>& slotsOf(Bindings::Device d) {
    return d == Bindings::Device::Key ? table().keys : table().pads;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Key names are compared after alias and case folding, so "enter" matches a stored "Return"; pad
// names compare letter for letter, so "dpadup" does not match "DPadUp".
bool sameName(Bindings::Device d, const std::string& a, const std::string& b) {
    if (d == Bindings::Device::Pad) return a == b;
    return lower(Input::keyName(a)) == lower(Input::keyName(b));
}

std::string canonical(Bindings::Device d, const std::string& name) {
    return d == Bindings::Device::Key ? Input::keyName(name) : name;
}

int index(Action a) {
    return static_cast<int>(a);
}

bool trigger(const std::string& name, float threshold) {
    if (name == "LeftTrigger") return Input::padAxis(PadAxis::LeftTrigger) >= threshold;
    if (name == "RightTrigger") return Input::padAxis(PadAxis::RightTrigger) >= threshold;
    return false;
}

}  // namespace

const char* Bindings::id(Action a) {
    const int i = index(a);
    return i >= 0 && i < kActions ? info()[i].id : "";
}

const char* Bindings::label(Action a) {
    const int i = index(a);
    return i >= 0 && i < kActions ? info()[i].label : "";
}

std::optional<Action> Bindings::fromId(const std::string& id) {
    for (int i = 0; i < kActions; ++i)
        if (id == info()[i].id) return static_cast<Action>(i);
    return std::nullopt;
}

const Bindings::Slots& Bindings::keys(Action a) {
    // An action outside the table is clamped, since a reference must be returned: Action::Count,
    // 10, reads the row of Back, 9.
    return table().keys[std::clamp(index(a), 0, kActions - 1)];
}

const Bindings::Slots& Bindings::pads(Action a) {
    return table().pads[std::clamp(index(a), 0, kActions - 1)];
}

Bindings::Slots Bindings::defaults(Device d, Action a) {
    const ActionInfo& i = info()[std::clamp(index(a), 0, kActions - 1)];
    return d == Device::Key ? i.keys : i.pads;
}

bool Bindings::isPadButtonName(const std::string& name) {
    return padButton(name) || name == "LeftTrigger" || name == "RightTrigger";
}

// The position in kPadNames is the enum value, so the names must keep PadButton's order.
std::optional<PadButton> Bindings::padButton(const std::string& name) {
    for (std::size_t i = 0; i < kPadNames.size(); ++i)
        if (name == kPadNames[i]) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<Bindings::Place> Bindings::find(Device d, const std::string& name) {
    // Empty slots are unbound, so an empty name has no place; bind depends on this to clear a slot
    // without swapping.
    if (name.empty()) return std::nullopt;
    const auto& all = slotsOf(d);
    for (int i = 0; i < kActions; ++i)
        for (int s = 0; s < kSlots; ++s)
            if (!all[i][s].empty() && sameName(d, all[i][s], name)) return Place{static_cast<Action>(i), s};
    return std::nullopt;
}

bool Bindings::bind(Device d, Action a, int slot, const std::string& name) {
    const int i = index(a);
    if (i < 0 || i >= kActions || slot < 0 || slot >= kSlots) return false;
    if (d == Device::Pad && !name.empty() && !isPadButtonName(name)) return false;
    auto& all = slotsOf(d);
    std::string& mine = all[i][slot];
    // With the defaults, binding "k" to slot 0 of Gun finds slot 0 of Rockets: that slot gets "J",
    // then Gun takes "K". The other slot must be written first, while `mine` still holds the old
    // name.
    if (auto other = find(d, name)) {
        // Already bound: the other slot takes what this one had (a swap, never a duplicate).
        all[index(other->action)][other->slot] = mine;
    }
    mine = canonical(d, name);
    return true;
}

void Bindings::setSlots(Device d, Action a, const Slots& names) {
    const int i = index(a);
    if (i < 0 || i >= kActions) return;
    auto& all = slotsOf(d);
    // Clearing both slots first keeps the action's own old names from counting as already bound. A
    // free name given twice is stored once: {"J", "J"} becomes {"J", ""}.
    all[i] = Slots{};
    for (int s = 0; s < kSlots; ++s) {
        const std::string& n = names[s];
        if (n.empty() || find(d, n) || (d == Device::Pad && !isPadButtonName(n))) continue;
        all[i][s] = canonical(d, n);
    }
}

void Bindings::resetToDefaults() {
    // The table is overwritten in place, so references handed out by keys() and pads() stay valid
    // and show the defaults.
    table() = Table{};
}

bool Bindings::held(Action a) {
    // keyPressed is asked as well because a key that went down and up within one frame is no
    // longer held.
    for (const std::string& k : keys(a))
        if (!k.empty() && (Input::keyHeld(k) || Input::keyPressed(k))) return true;
    for (const std::string& p : pads(a)) {
        if (p.empty()) continue;
        if (auto b = padButton(p)) {
            if (Input::padHeld(*b) || Input::padPressed(*b)) return true;
        } else if (trigger(p, triggerThreshold_)) {
            return true;
        }
    }
    return false;
}

bool Bindings::released(Action a) {
    for (const std::string& k : keys(a))
        if (!k.empty() && Input::keyReleased(k)) return true;
    for (const std::string& p : pads(a))
        if (auto b = padButton(p); b && Input::padReleased(*b)) return true;
    return false;
}

std::vector<std::string> Bindings::padPressedNames() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kPadNames.size(); ++i)
        if (Input::padPressed(static_cast<PadButton>(i))) out.emplace_back(kPadNames[i]);
    for (const char* t : {"LeftTrigger", "RightTrigger"})
        if (trigger(t, triggerThreshold_)) out.push_back(t);
    return out;
}

}  // namespace engine
