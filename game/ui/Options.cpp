/*
 * Keeps the player's options and control bindings in the settings store and passes them on to the
 * touch, graphics, audio and input code. The table in entries gives each option its default and
 * limits, and get, set and stepped all work from it. set stores a value and then calls apply,
 * which pushes the whole group the option belongs to, reading it back through get. Bindings take
 * their own path: they are stored as JSON per device and action, and only where they differ from
 * the defaults. loadAll brings everything into force at once.
 */
#include "game/ui/Options.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/touch/TouchController.h"
#include "game/core/GlobalEngine.h"

namespace game {

namespace {

using engine::Action;
using engine::Bindings;
using Device = Bindings::Device;

constexpr int kSliderStep = 5;

engine::SettingsStore& store() {
    return engine::Settings::store();
}

float percent(const std::string& key) {
    return static_cast<float>(Options::get(key)) / 100.0f;
}

void applyTouch() {
    // The layout is handed over whole, so all three options are read even when one changed.
    engine::TouchLayout l;
    l.leftHanded = Options::get("touchLeftHanded") != 0;
    l.size = percent("touchSize");
    l.opacity = percent("touchOpacity");
    engine::TouchController::setPlayerLayout(l);
}

void applyGraphics() {
    auto& g = engine::GraphicsSettings::current();
    g.fullscreen = Options::get("fullscreen") != 0;
    g.vsync = Options::get("vsync") != 0;
    g.frameCap = Options::get("frameCap");
    g.renderScale = percent("renderScale");
    g.particleDensity = percent("particleDensity");
}

void applyVolumes() {
    engine::AudioMix mix;
    mix.master = percent("volumeMaster");
    mix.music = percent("volumeMusic");
    mix.effects = percent("volumeEffects");
    engine::AudioDevice::setMix(mix);
}

// A binding as stored: a JSON list of kSlots names ("" for an empty slot).
std::string encode(const Bindings::Slots& slots) {
    return nlohmann::json(std::vector<std::string>(slots.begin(), slots.end())).dump();
}

// On failure out may be partly filled, so the caller must use it only after true.
bool decode(const std::string& text, Device d, Bindings::Slots& out) {
    // With exceptions off, broken JSON yields a value that is not an array, and the next test
    // rejects it.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array() || j.size() != Bindings::kSlots) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return false;
        const std::string n = j[i].get<std::string>();
        // Only pad names are checked against a known set; a key name passes as any string.
        if (d == Device::Pad && !n.empty() && !Bindings::isPadButtonName(n)) return false;
        out[i] = n;
    }
    return true;
}

}  // namespace

const std::vector<Options::Entry>& Options::entries() {
    // Each row holds the key, default, lowest, highest and, if the value may not lie freely
    // between them, the list of allowed steps.
    static const std::vector<Entry> list = {
        {"touchLeftHanded", 0, 0, 1, {}},
        {"touchSize", 100, 75, 150, {}},
        {"touchOpacity", 100, 20, 100, {}},
        {"hudScale", 100, 75, 150, {}},
        {"hudRadar", 1, 0, 1, {}},
        {"fullscreen", 0, 0, 1, {}},
        {"vsync", 1, 0, 1, {}},
        {"frameCap", 60, 0, 60, {30, 60, 0}},
        {"renderScale", 100, 50, 100, {}},
        {"particleDensity", 100, 25, 100, {}},
        {"volumeMaster", 100, 0, 100, {}},
        {"volumeMusic", 100, 0, 100, {}},
        {"volumeEffects", 100, 0, 100, {}},
    };
    return list;
}

const Options::Entry* Options::entry(const std::string& key) {
    // The keys as views, made once: the HUD asks for some options every frame, and a view compares
    // lengths before letters.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const Entry& s : entries()) k.emplace_back(s.key);
        return k;
    }();
    // Position i in keys matches position i in entries, as both come from the same fixed list.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (key == keys[i]) return &entries()[i];
    return nullptr;
}

// An unknown key gives 0, and a missing one gives its default without storing it. A bad stored
// value is repaired in the store, so it is reported once: touchSize 400 becomes 150, while
// frameCap 45 is no allowed step and becomes the default 60.
int Options::get(const std::string& key) {
    const Entry* s = entry(key);
    if (!s) return 0;
    auto& st = store();
    if (!st.hasKey(key)) return s->def;
    const int sentinel = std::numeric_limits<int>::min();
    const int v = st.getInt(key, sentinel);
    int fixed = v;
    if (v == sentinel) {
        // Stored as a string (or an impossible number): back to the default.
        fixed = s->def;
    } else if (!s->steps.empty()) {
        if (std::find(s->steps.begin(), s->steps.end(), v) == s->steps.end()) fixed = s->def;
    } else {
        fixed = std::clamp(v, s->lo, s->hi);
    }
    if (fixed != v) {
        // The message must be built before the store is corrected, because it quotes the old text.
        engine::Log::warning(engine::str("setting \"", key, "\" had a bad value (",
                                         v == sentinel ? "\"" + st.getString(key) + "\"" : std::to_string(v),
                                         "); using ", fixed));
        st.setInt(key, fixed);
    }
    return fixed;
}

void Options::set(const std::string& key, int value) {
    const Entry* s = entry(key);
    if (!s) return;
    // Clamping comes first, so a frameCap of 100 becomes 60, which is a step. A value of 40 is no
    // step and goes to 30, ten away; for 45 the distances tie and 30 wins by standing first.
    int v = std::clamp(value, s->lo, s->hi);
    if (!s->steps.empty() && std::find(s->steps.begin(), s->steps.end(), v) == s->steps.end()) {
        // The nearest allowed step.
        v = *std::min_element(s->steps.begin(), s->steps.end(),
                              [&](int a, int b) { return std::abs(a - value) < std::abs(b - value); });
    }
    // Stored before it is applied, since apply ignores the number passed and reads the store.
    store().setInt(key, v);
    apply(key, v);
}

// Only computes the neighbouring value; storing it is up to the caller.
int Options::stepped(const std::string& key, int value, int direction) {
    const Entry* s = entry(key);
    if (!s || direction == 0) return value;
    if (!s->steps.empty()) {
        auto it = std::find(s->steps.begin(), s->steps.end(), value);
        const int n = static_cast<int>(s->steps.size());
        const int i = it == s->steps.end() ? 0 : static_cast<int>(it - s->steps.begin());
        // Wraps both ways in the order of the list. For frameCap, up from 60 gives 0 and then 30;
        // down from 30 is index (-1 % 3 + 3) % 3 = 2, which is 0 again.
        return s->steps[((i + (direction > 0 ? 1 : -1)) % n + n) % n];
    }
    if (s->hi - s->lo == 1) return value == s->lo ? s->hi : s->lo;  // a switch flips
    // Sliders stop at their ends and do not wrap: 98 plus 5 gives 100.
    return std::clamp(value + (direction > 0 ? kSliderStep : -kSliderStep), s->lo, s->hi);
}

// hudScale and hudRadar belong to no group here, so for them storing is all that happens.
void Options::apply(const std::string& key, int) {
    if (key.rfind("touch", 0) == 0) applyTouch();
    if (key == "fullscreen" || key == "vsync" || key == "frameCap" || key == "renderScale" ||
        key == "particleDensity")
        applyGraphics();
    if (key.rfind("volume", 0) == 0) applyVolumes();
}

void Options::loadAll() {
    for (const Entry& s : entries()) get(s.key);  // corrects and warns once
    applyTouch();
    applyGraphics();
    applyVolumes();
    loadBindings();
}

std::string Options::bindingKey(Device d, Action a) {
    return std::string(d == Device::Key ? "keys." : "pad.") + Bindings::id(a);
}

void Options::storeBindings(Device d, Action a) {
    const Bindings::Slots& now = Bindings::slots(d, a);
    // A binding equal to the defaults is removed from the store, so a stored key means the player
    // changed something.
    if (now == Bindings::defaults(d, a))
        store().deleteKey(bindingKey(d, a));
    else
        store().setString(bindingKey(d, a), encode(now));
}

void Options::loadBindings() {
    Bindings::resetToDefaults();
    for (Device d : {Device::Key, Device::Pad}) {
        // Clear every stored action first, so that a stored key is free to land wherever it is stored.
        std::vector<std::pair<Action, Bindings::Slots>> stored;
        for (int i = 0; i < Bindings::kActions; ++i) {
            const Action a = static_cast<Action>(i);
            const std::string key = bindingKey(d, a);
            if (!store().hasKey(key)) continue;
            Bindings::Slots slots;
            // The fallback "?" is not valid JSON, so a value that cannot be read as a string fails
            // in decode like any other bad one.
            if (!decode(store().getString(key, "?"), d, slots)) {
                engine::Log::warning(
                    engine::str("setting \"", key, "\" is not a list of two key names; using the defaults"));
                store().deleteKey(key);
                continue;
            }
            stored.emplace_back(a, slots);
            Bindings::setSlots(d, a, {});
        }
        // A stored name wins over the default of an action that is not stored.
        for (const auto& [a, slots] : stored)
            for (const std::string& n : slots)
                if (auto p = Bindings::find(d, n)) Bindings::bind(d, p->action, p->slot, "");
        // Comes last, when no unstored action holds these names any more. If the stored action has
        // "J" and another has "J" by default, the other's slot was emptied above and the stored
        // one gets the key.
        for (const auto& [a, slots] : stored) Bindings::setSlots(d, a, slots);
    }
}

void Options::bind(Device d, Action a, int slot, const std::string& name) {
    // Looked up before binding, because afterwards the name belongs to the new action and its
    // former holder could not be found.
    const auto before = Bindings::find(d, name);
    if (!Bindings::bind(d, a, slot, name)) return;
    storeBindings(d, a);
    // The former holder is saved too, so that its lost key does not come back at the next load.
    if (before && before->action != a) storeBindings(d, before->action);
}

void Options::resetBindings() {
    Bindings::resetToDefaults();
    for (Device d : {Device::Key, Device::Pad})
        for (int i = 0; i < Bindings::kActions; ++i) store().deleteKey(bindingKey(d, static_cast<Action>(i)));
}

}  // namespace game
