/*
 * Keeps clips by name and puts off making them until they are asked for. Registering stores either
 * a finished clip or a generator; find() turns a generator into a clip once and keeps it in the
 * entry, so later lookups share it. entries_ holds the data and order_ the names by first
 * registration, with remember() keeping the two in step.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>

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
    for (const synth::BuiltInClip& c : synth::builtInClips()) addGenerated(c.name, c.make, c.samples);
}

void ClipLibrary::remember(const std::string& name) {
    if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
}

void ClipLibrary::add(ClipPtr clip) {
    if (!clip) return;
    // Copied out first, because the clip pointer is moved into the entry below.
    const std::string name = clip->name();
    entries_[name] = Entry{std::move(clip), nullptr};
    remember(name);
}

void ClipLibrary::addGenerated(const std::string& name, Generator generate) {
    if (!generate) return;
    entries_[name] = Entry{nullptr, std::move(generate)};
    remember(name);
}

void ClipLibrary::addGenerated(const std::string& name, Generator generate, std::size_t sampleCount) {
    if (!generate) return;
    entries_[name] = Entry{nullptr, std::move(generate), sampleCount};
    remember(name);
}

void ClipLibrary::synthesizeAll() {
    for (const std::string& name : order_)
        if (ClipPtr clip = find(name)) clip->samples();
}

ClipPtr ClipLibrary::find(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& entry = it->second;
    // A known sample count gives a clip without running the generator; otherwise it runs here.
    if (!entry.clip && entry.generate)
        entry.clip = entry.samples > 0 ? std::make_shared<AudioClip>(it->first, entry.samples, entry.generate)
                                       : AudioClip::fromFloat(it->first, entry.generate());
    return entry.clip;
}

bool ClipLibrary::contains(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

}  // namespace engine
