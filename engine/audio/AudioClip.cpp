/*
 * Turns sample data into immutable clips and ties their lifetime to the OpenAL buffers made from
 * them. Each clip takes a fresh id, under which a device caches its buffer. buffer() asks the
 * current device for that buffer on demand, and the destructor tells AudioDevice to drop it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

std::uint64_t nextClipId() {
    static std::atomic<std::uint64_t> counter{0};
    // Pre-increment makes the first id 1.
    return ++counter;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      id_(nextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::fromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 maps -1 to -32767; 0.5 gives 16383.5, which lround takes to 16384.
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), sampleRate);
}

AudioClip::~AudioClip() {
    AudioDevice::releaseClip(id_);
}

unsigned AudioClip::buffer() const {
    AudioDevice* device = AudioDevice::current();
    return device && device->available() ? device->bufferFor(*this) : 0;
}

}  // namespace engine
