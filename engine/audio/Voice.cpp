/*
 * Plays one clip through an OpenAL source and keeps a copy of the settings in fields. Setters
 * store the value first and pass it on only if a source exists, so a voice without one still keeps
 * its settings, and advance() moves its clock. With a source, OpenAL is asked for the state and
 * position. A pause by the device is tracked apart from the caller's own, so lifting it resumes
 * only what it had stopped. Pausing, stopping and muting also reach the one-shots this voice owns.
 */
#include "engine/audio/Voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

Voice::Voice() : Voice(AudioDevice::current()) {}

Voice::Voice(AudioDevice* device) : device_(device) {
    if (!device_) return;
    device_->attach(this);
    if (!device_->available()) return;
    // Clears an older error so that the check below reports on alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        device_->logOnce(1, "audio: out of OpenAL sources; some sounds will not be heard");
        return;
    }
    source_ = source;
    applyAll();
}

Voice::~Voice() {
    if (!device_) return;
    // One-shots are stopped and lose their owner first, while the device can still be reached, so
    // none keeps a pointer to a destroyed voice.
    device_->forEachOneShotOf(this, [](Voice& shot) {
        shot.stop();
        shot.setOneShotOwner(nullptr, shot.oneShotSerial());
    });
    // detachFromDevice() clears device_, so the pointer is saved for the detach call.
    AudioDevice* device = device_;
    detachFromDevice();
    device->detach(this);
}

void Voice::detachFromDevice() {
    if (source_) {
        // The state is read while the source and the pause flag still stand, since state() depends
        // on both. It then lives on in the field.
        state_ = state();
        pausedByDevice_ = false;
        ALuint source = source_;
        alSourceStop(source);
        // OpenAL will not delete a buffer that is still attached to a source.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source_ = 0;
    }
    device_ = nullptr;
}

void Voice::setClip(ClipPtr clip) {
    // OpenAL rejects a buffer change on a playing or paused source, so the voice stops first; this
    // also ends its one-shots.
    stop();
    clip_ = std::move(clip);
    if (source_) {
        ALint buffer = clip_ ? ALint(device_->bufferFor(*clip_)) : 0;
        alSourcei(source_, AL_BUFFER, buffer);
    }
}

void Voice::play() {
    if (!clip_) return;
    const State before = state();
    // A paused voice goes on from where it was and wakes its paused one-shots. Otherwise the clip
    // starts again from 0.
    if (before == State::Paused) {
        if (source_) alSourcePlay(source_);
        if (device_)
            device_->forEachOneShotOf(this, [](Voice& shot) {
                if (shot.isPaused()) shot.play();
            });
    } else {
        time_ = 0.0f;
        if (source_) alSourcePlay(source_);  // restarts a playing source
    }
    state_ = State::Playing;
    pausedByDevice_ = false;
    // While the device holds everything paused, the source is started and paused at once, so
    // resumeForDevice() will set it going.
    if (source_ && device_->pausedAll()) {
        alSourcePause(source_);
        pausedByDevice_ = true;
    }
}

void Voice::pause() {
    if (state() != State::Playing) return;
    if (source_) alSourcePause(source_);
    state_ = State::Paused;
    pausedByDevice_ = false;
    if (device_) device_->forEachOneShotOf(this, [](Voice& shot) { shot.pause(); });
}

void Voice::stop() {
    if (source_) alSourceStop(source_);
    state_ = State::Stopped;
    pausedByDevice_ = false;
    time_ = 0.0f;
    if (device_) device_->forEachOneShotOf(this, [](Voice& shot) { shot.stop(); });
}

Voice::State Voice::state() const {
    if (!source_) return state_;
    // A pause by the device does not count as one by the caller, so the voice still reports
    // Playing.
    if (pausedByDevice_) return State::Playing;
    ALint alState = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &alState);
    if (alState == AL_PLAYING) return State::Playing;
    if (alState == AL_PAUSED) return State::Paused;
    return State::Stopped;
}

void Voice::setLoop(bool loop) {
    loop_ = loop;
    if (source_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void Voice::setVolume(float volume) {
    volume_ = std::max(0.0f, volume);
    applyGain();
}

void Voice::setPitch(float pitch) {
    // OpenAL plays forward only; a very small speed stands for zero or less.
    pitch_ = std::max(0.01f, pitch);
    if (source_) alSourcef(source_, AL_PITCH, pitch_);
}

void Voice::setMute(bool mute) {
    mute_ = mute;
    applyGain();
    if (device_) device_->forEachOneShotOf(this, [mute](Voice& shot) { shot.setMute(mute); });
}

void Voice::setSpatial(bool is3D) {
    spatial_ = is3D;
    applyPlacement();
}

void Voice::setPosition(const glm::vec3& position) {
    position_ = position;
    // A 2D voice only stores the position; setSpatial(true) sends it later through
    // applyPlacement().
    if (source_ && spatial_) {
        const glm::vec3 p = toAL(position_);
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
    }
}

void Voice::setDistances(float reference, float max, float rolloff) {
    reference_ = std::max(0.0f, reference);
    // The far limit never falls below the near one: distances 10 and 5 become 10 and 10.
    max_ = std::max(reference_, max);
    rolloff_ = std::max(0.0f, rolloff);
    applyPlacement();
}

void Voice::playOneShot(const ClipPtr& clip, float volumeScale) {
    if (device_ && clip) device_->playOneShot(*this, clip, volumeScale);
}

float Voice::time() const {
    if (!source_) return time_;
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::advance(float seconds) {
    if (source_ || state_ != State::Playing || !clip_ || seconds <= 0.0f) return;
    const float length = clip_->length();
    time_ += seconds * pitch_;
    if (time_ < length) return;
    if (loop_ && length > 0.0f) {
        // Keeps the overshoot when looping: at 1.4 s of a 1.5 s clip, 0.1 s at pitch 2 gives 1.6,
        // which wraps to 0.1.
        time_ = std::fmod(time_, length);
    } else {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

void Voice::pauseForDevice() {
    if (!source_ || pausedByDevice_) return;
    ALint alState = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &alState);
    // Sources the caller has paused or stopped are not flagged, so a later resume leaves them
    // alone.
    if (alState != AL_PLAYING) return;
    alSourcePause(source_);
    pausedByDevice_ = true;
}

void Voice::resumeForDevice() {
    if (!pausedByDevice_) return;
    pausedByDevice_ = false;
    if (source_) alSourcePlay(source_);
}

// Clip, volume and loop are not copied; they stay as this voice has them.
void Voice::copySettingsFrom(const Voice& other) {
    spatial_ = other.spatial_;
    position_ = other.position_;
    reference_ = other.reference_;
    max_ = other.max_;
    rolloff_ = other.rolloff_;
    pitch_ = other.pitch_;
    mute_ = other.mute_;
    applyAll();
}

void Voice::applyGain() {
    // Muting sets only the gain to 0; volume_ is kept and comes back on unmuting.
    if (source_) alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
}

void Voice::applyPlacement() {
    if (!source_) return;
    if (spatial_) {
        const glm::vec3 p = toAL(position_);
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
        alSourcef(source_, AL_REFERENCE_DISTANCE, reference_);
        alSourcef(source_, AL_MAX_DISTANCE, max_);
        alSourcef(source_, AL_ROLLOFF_FACTOR, rolloff_);
    } else {
        // A position of zero relative to the listener, with no rolloff, keeps a 2D sound equally
        // loud wherever the listener goes.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void Voice::applyAll() {
    if (!source_) return;
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_PITCH, pitch_);
    applyGain();
    applyPlacement();
}

}  // namespace engine
