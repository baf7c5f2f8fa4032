#pragma once
// The OpenAL output: device, context, listener, and a small pool of voices for one-shots.
// When no device can be opened, or when asked to open nothing (headless runs), the device is
// silent: it writes one log line and every operation does nothing from then on.
// World space is y up, z forward, x right; the conversion to OpenAL's axes happens here.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

class Voice;

enum class DistanceModel { InverseClamped, LinearClamped };

struct AudioDeviceOptions {
    bool silent = false;       // open nothing (headless runs)
    std::string deviceName;    // empty: the default output device
    bool loopback = false;     // mix into memory through render() instead of an output (ALC_SOFT_loopback)
    int loopbackRate = 44100;  // loopback mixing rate
    int poolSize = 16;         // voices for one-shots and clips played at a point
};

// The player's volumes, 0..1: master scales everything heard (on top of the listener volume), music the
// sources marked as music, effects every other source and every clip played at a point.
struct AudioMix {
    float master = 1.0f, music = 1.0f, effects = 1.0f;
};

class AudioDevice {
  public:
    // Process-wide; the current device applies a change at once, sources in their next frame step.
    static void setMix(const AudioMix& mix);
    static const AudioMix& mix();

    explicit AudioDevice(const AudioDeviceOptions& options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The most recently opened device still alive (silent ones included), or null.
    static AudioDevice* current();

    // True when sound really goes out (or into render() on a loopback device).
    bool available() const { return context_ != nullptr; }
    bool isLoopback() const { return loopback_; }
    const std::string& deviceName() const { return deviceName_; }

    // Pause every playing voice (the window lost focus) and resume exactly those later.
    // Voices started while paused start paused.
    void pauseAll();
    void resumeAll();
    bool pausedAll() const { return pausedAll_; }

    // Global gain on everything heard, 0..1 (kept on silent devices too).
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }

    void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
    void setListenerPosition(const glm::vec3& position);
    const glm::vec3& listenerPosition() const { return listenerPosition_; }
    const glm::vec3& listenerForward() const { return listenerForward_; }
    const glm::vec3& listenerUp() const { return listenerUp_; }

    void setDistanceModel(DistanceModel model);
    DistanceModel distanceModel() const { return distanceModel_; }

    // Plays a clip once at a world position on a temporary voice that is freed when it ends.
    // Returns false when nothing plays (silent device, no clip).
    bool playClipAtPoint(const ClipPtr& clip, const glm::vec3& position, float volume = 1.0f);
    // Temporary voices (one-shots and clips at a point) still sounding.
    int activeTemporaryVoices() const;

    // Loopback devices only: mixes `frames` stereo frames of 32-bit float into `out`
    // (2 * frames floats, left then right). Returns false on other devices.
    bool render(float* out, int frames);

    // Used by AudioClip and Voice.
    unsigned bufferFor(const AudioClip& clip);
    static void releaseClip(std::uint64_t clipId);
    void attach(Voice* voice);
    void detach(Voice* voice);
    // A pool voice set up like `owner` playing `clip` once; null when none is free or possible.
    Voice* playOneShot(const Voice& owner, const ClipPtr& clip, float volume);
    template <class F>
    void forEachOneShotOf(const Voice* owner, F&& f);
    void logOnce(int level, const std::string& message);

  private:
    Voice* acquireTemporary();
    void applyListener();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    std::string deviceName_;
    void* renderFn_ = nullptr;
    int poolSize_ = 16;
    bool pausedAll_ = false;
    float listenerVolume_ = 1.0f;
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 listenerUp_{0.0f, 1.0f, 0.0f};
    DistanceModel distanceModel_ = DistanceModel::InverseClamped;
    std::unordered_map<std::uint64_t, unsigned> buffers_;
    std::vector<Voice*> voices_;
    std::vector<std::unique_ptr<Voice>> pool_;
    std::uint64_t oneShotSerial_ = 0;
    std::vector<std::string> loggedOnce_;
};

// World (y up, z forward, x right) to OpenAL axes (y up, -z forward, x right).
inline glm::vec3 toAL(const glm::vec3& v) {
    return {v.x, v.y, -v.z};
}

}  // namespace engine

#include "engine/audio/Voice.h"

template <class F>
void engine::AudioDevice::forEachOneShotOf(const Voice* owner, F&& f) {
    for (auto& v : pool_)
        if (v->oneShotOwner() == owner) f(*v);
}
