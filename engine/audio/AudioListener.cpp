/*
 * Keeps a list of enabled listeners and copies the transform of the newest one to the current
 * audio device. Enabling puts a listener at the back and applies it at once, and update() repeats
 * that each frame for the active one only. Disabling or destroying removes it, leaving the next
 * newest in charge.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Fields.h"

namespace engine {
namespace {

// Listeners switched on, oldest first; never destroyed (components may go away during exit).
std::vector<AudioListener*>& onListeners() {
    static auto* listeners = new std::vector<AudioListener*>;
    return *listeners;
}

void forget(AudioListener* listener) {
    auto& on = onListeners();
    on.erase(std::remove(on.begin(), on.end(), listener), on.end());
}

}  // namespace

ENGINE_DEFINE_COMPONENT(AudioListener, t) {}

AudioListener::~AudioListener() {
    forget(this);
}

AudioListener* AudioListener::active() {
    const auto& on = onListeners();
    return on.empty() ? nullptr : on.back();
}

void AudioListener::onEnable() {
    // Removing first keeps one entry per listener and moves a re-enabled one to the back.
    forget(this);
    onListeners().push_back(this);
    apply();
}

void AudioListener::onDisable() {
    // Must be read before forget(), after which this listener can no longer be the active one.
    const bool wasActive = isActive();
    forget(this);
    if (wasActive && active()) active()->apply();
}

void AudioListener::onDestroy() {
    forget(this);
}

void AudioListener::update() {
    if (isActive()) apply();
}

void AudioListener::apply() const {
    AudioDevice* device = AudioDevice::current();
    if (!device) return;
    const Transform& t = transform();
    device->setListener(t.position(), t.forward(), t.up());
}

}  // namespace engine
