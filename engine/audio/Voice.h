#pragma once
// One playing sound: a wrapper over an OpenAL source that also keeps its state as plain values,
// so that it behaves the same (logically) without a device. Not copyable.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice;

class Voice {
  public:
    enum class State { Stopped, Playing, Paused };

    // A voice on `device` (default: the current one); logical only if there is none or it is silent.
    explicit Voice(AudioDevice* device);
    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Changing the clip stops the voice.
    void setClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }

    // Starts from the beginning; a paused voice resumes where it was.
    void play();
    void pause();
    void stop();
    State state() const;
    bool isPlaying() const { return state() == State::Playing; }
    bool isPaused() const { return state() == State::Paused; }

    void setLoop(bool loop);
    bool loop() const { return loop_; }
    // 0..; 1 is the clip as recorded.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // Playback speed, > 0 (1 is the clip as recorded).
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    // A muted voice keeps playing, unheard (its one-shots too).
    void setMute(bool mute);
    bool mute() const { return mute_; }

    // A 3D voice is heard from its position with distance attenuation; a 2D voice is heard
    // as is, wherever the listener is.
    void setSpatial(bool is3D);
    bool spatial() const { return spatial_; }
    void setPosition(const glm::vec3& position);
    const glm::vec3& position() const { return position_; }
    // Attenuation starts beyond `reference` and stops changing beyond `max`.
    void setDistances(float reference, float max, float rolloff = 1.0f);
    float referenceDistance() const { return reference_; }
    float maxDistance() const { return max_; }
    float rolloff() const { return rolloff_; }

    // Plays another clip once with this voice's settings (position, pitch, mute), scaled by
    // `volumeScale`, on a pooled voice; pausing or stopping this voice does the same to it.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);

    // Seconds into the clip.
    float time() const;
    // Advances the logical playback clock (used when there is no source): a voice that is not
    // looping stops at the end of its clip.
    void advance(float seconds);

    // The OpenAL source, 0 when logical only.
    unsigned source() const { return source_; }
    AudioDevice* device() const { return device_; }

    // Used by AudioDevice.
    void pauseForDevice();
    void resumeForDevice();
    void detachFromDevice();
    const Voice* oneShotOwner() const { return oneShotOwner_; }
    void setOneShotOwner(const Voice* owner, std::uint64_t serial) {
        oneShotOwner_ = owner;
        oneShotSerial_ = serial;
    }
    std::uint64_t oneShotSerial() const { return oneShotSerial_; }
    void copySettingsFrom(const Voice& other);

  private:
    void applyGain();
    void applyPlacement();
    void applyAll();

    AudioDevice* device_ = nullptr;
    unsigned source_ = 0;
    ClipPtr clip_;
    State state_ = State::Stopped;
    bool pausedByDevice_ = false;
    float time_ = 0.0f;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool spatial_ = false;
    glm::vec3 position_{0.0f};
    float reference_ = 1.0f;
    float max_ = 500.0f;
    float rolloff_ = 1.0f;
    const Voice* oneShotOwner_ = nullptr;
    std::uint64_t oneShotSerial_ = 0;
};

}  // namespace engine
