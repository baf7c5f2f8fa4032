/*
 * Drives one Voice from the component's public fields. The voice is created on first need, and
 * applyFields() copies over whatever differs, both before a sound starts and in each update().
 * Play and PlayOneShot wake the component, and update() puts it to rest once neither its own voice
 * nor any of its one-shots is sounding. Destroying the component releases the voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/ClipField.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Voice.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(AudioSource, t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("music", &AudioSource::music);
    t.message("Play", &AudioSource::Play);
    t.message("Pause", &AudioSource::Pause);
    t.message("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

Voice& AudioSource::voice() {
    // The voice is tied to the device that is current at this moment; a device opened later does
    // not replace it.
    if (!voice_) voice_ = std::make_unique<Voice>(AudioDevice::current());
    return *voice_;
}

void AudioSource::applyFields() {
    Voice& v = voice();
    // Each setter is called only on a difference, so unchanged fields cost a comparison per frame.
    if (v.clip() != clip) v.setClip(clip);
    if (v.loop() != loop) v.setLoop(loop);
    const AudioMix& mix = AudioDevice::mix();
    // A volume of 0.8 on a music source with the music mix at 0.5 gives 0.4. As this runs in every
    // update, mix changes reach sounds already playing.
    const float gain = std::clamp(volume, 0.0f, 1.0f) * (music ? mix.music : mix.effects);
    if (v.volume() != gain) v.setVolume(gain);
    if (v.pitch() != pitch) v.setPitch(pitch);
    if (v.mute() != mute) v.setMute(mute);
    if (v.spatial() != is3D()) v.setSpatial(is3D());
    if (v.referenceDistance() != minDistance || v.maxDistance() != maxDistance)
        v.setDistances(minDistance, maxDistance);
    if (is3D()) {
        const Vec3 position = transform().position();
        if (v.position() != position) v.setPosition(position);
    }
}

void AudioSource::Play() {
    if (!enabled() || !object().activeInHierarchy()) return;
    applyFields();
    // applyFields() goes through voice(), so voice_ is never null here or in PlayOneShot.
    voice_->play();
    wake();
}

void AudioSource::Pause() {
    if (voice_) voice_->pause();
}

void AudioSource::Stop() {
    if (voice_) voice_->stop();
}

void AudioSource::PlayOneShot(const ClipPtr& shot, float volumeScale) {
    if (!shot || !enabled() || !object().activeInHierarchy()) return;
    applyFields();
    voice_->playOneShot(shot, volumeScale);
    wake();
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    ClipPtr shot = ClipLibrary::shared().find(clipName);
    if (!shot) {
        audioLog(2,
                 "audio: no clip \"" + clipName + "\" for the audio source of \"" + object().name() + "\"");
        return;
    }
    PlayOneShot(shot, volumeScale);
}

bool AudioSource::isPlaying() const {
    return voice_ && voice_->isPlaying();
}

bool AudioSource::isPaused() const {
    return voice_ && voice_->isPaused();
}

float AudioSource::time() const {
    return voice_ ? voice_->time() : 0.0f;
}

void AudioSource::onEnable() {
    // Runs on every enable, so switching the object off and on again starts the clip afresh.
    if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() {
    Stop();
}

void AudioSource::onDestroy() {
    voice_.reset();
}

bool AudioSource::sounding() const {
    if (!voice_) return false;
    // A paused voice is not stopped, so it counts as sounding and keeps the component awake.
    if (voice_->state() != Voice::State::Stopped) return true;
    bool any = false;
    if (AudioDevice* d = voice_->device())
        d->forEachOneShotOf(voice_.get(),
                            [&](Voice& shot) { any = any || shot.state() != Voice::State::Stopped; });
    return any;
}

void AudioSource::update() {
    if (voice_) {
        // Fields go in first, so the voice advances with this frame's pitch, loop and position.
        applyFields();
        // Sound runs on real time: a paused game clock does not hold it.
        voice_->advance(Time::unscaledDeltaTime());
    }
    // Silent, it has nothing to follow until Play or PlayOneShot wakes it (both apply the fields).
    if (!sounding()) rest();
}

}  // namespace engine
