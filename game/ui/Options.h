#pragma once
// The player's options: each one an integer under its own key in the settings store, plus the key and pad
// bindings (one string key per action and device). Options::set stores a value and applies it at once;
// Options::loadAll (at start, and whenever the store may have changed under us) reads and applies them all.
//
// A stored value that is out of range is clamped, one of the wrong kind (a string where a number belongs,
// a binding that is not a list of names) or off the allowed steps is reset to its default; either way one
// warning names the key and the corrected value is written back, so the warning does not repeat.
//
// Integer options (key: range, default):
//   "touchLeftHanded" 0/1, 0      stick on the right, fire zones on the left
//   "touchSize"       75..150, 100  percent
//   "touchOpacity"    20..100, 100  percent of the controls' own alpha
//   "hudScale"        75..150, 100  percent (GuiScale::hudScale())
//   "hudRadar"        0/1, 1
//   "fullscreen"      0/1, 0
//   "vsync"           0/1, 1
//   "frameCap"        30, 60 or 0 (unlimited), 60
//   "renderScale"     50..100, 100  percent of the window the 3D scene is drawn at
//   "particleDensity" 25..100, 100  percent of the particles emitters make
//   "volumeMaster", "volumeMusic", "volumeEffects"  0..100, 100  percent
// Bindings: "keys.<action>" and "pad.<action>" (action ids of engine::Bindings), a JSON list of two names,
// "" for an empty slot: "keys.gun" = ["J","1"]. Absent keys mean the defaults.
//
// The sound and music switches ("Sound", "Music") stay theirs: the effects and music sliders read 0 while
// their switch is off, moving a slider to 0 switches it off and moving it up from 0 switches it on (see
// AllGUI::SettingSound / SettingMusic, which the options screen calls for that).
#include <string>
#include <vector>

#include "engine/input/Bindings.h"

namespace game {

class Options {
  public:
    struct Entry {
        const char* key;
        int def, lo, hi;
        std::vector<int> steps;  // when not empty, the only values allowed
    };
    static const std::vector<Entry>& entries();
    static const Entry* entry(const std::string& key);

    // The stored value, corrected as above (and the correction stored); an unknown key reads 0.
    static int get(const std::string& key);
    // Clamps (or, off the steps, moves to the nearest step), stores and applies. Unknown keys are ignored.
    static void set(const std::string& key, int value);
    // The value after `value` one step up or down (sliders move by 5, switches flip, steps go round).
    static int stepped(const std::string& key, int value, int direction);

    // Reads every option and the bindings, corrects what is bad, and applies them.
    static void loadAll();

    // Rebinding through the options screen: binds (swapping on conflict, see engine/input/Bindings.h)
    // and stores the actions whose slots changed.
    static void bind(engine::Bindings::Device d, engine::Action a, int slot, const std::string& name);
    // Every binding back to its default; the binding keys are removed from the store.
    static void resetBindings();
    static std::string bindingKey(engine::Bindings::Device d, engine::Action a);

  private:
    static void apply(const std::string& key, int value);
    static void storeBindings(engine::Bindings::Device d, engine::Action a);
    static void loadBindings();
};

}  // namespace game
