#include "engine/audio/ClipLibrary.h"

#include "engine/audio/ClipSynth.h"

namespace engine {

ClipLibrary& ClipLibrary::shared() {
    static ClipLibrary* library = [] {
        auto* made = new ClipLibrary;  // never destroyed: voices in statics may hold clips at exit
        made->addBuiltIns();
        return made;
    }();
    return *library;
}

void ClipLibrary::addBuiltIns() {
    add(AudioClip::fromFloat("rotor", synth::rotor()));
    add(AudioClip::fromFloat("gun", synth::gun()));
    add(AudioClip::fromFloat("rocket", synth::rocket()));
    add(AudioClip::fromFloat("missile_launch", synth::missileLaunch()));
    add(AudioClip::fromFloat("explosion", synth::explosion()));
    add(AudioClip::fromFloat("hit", synth::hit()));
    add(AudioClip::fromFloat("click", synth::click()));
    add(AudioClip::fromFloat("music", synth::music()));
}

void ClipLibrary::add(ClipPtr clip) {
    if (!clip) return;
    const std::string name = clip->name();
    auto [it, inserted] = clips_.insert_or_assign(name, std::move(clip));
    if (inserted) order_.push_back(name);
}

ClipPtr ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(std::string(name));
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace engine
