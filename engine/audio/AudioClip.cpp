/*
 * Stores a sound as 16-bit samples, given ready or made later by a function. A clip with a maker
 * knows its length at once, but samples() runs the maker on the first read. The id links the clip
 * to the device's buffers until the destructor releases them.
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
    return ++counter;
}

std::vector<std::int16_t> toPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: -1 gives -32767, and 0.5 gives 16383.5,
        // rounded to 16384.
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

}  // namespace

// count_ reads the member samples_, already filled because it is declared earlier; the parameter
// has been moved from.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      count_(samples_.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      id_(nextClipId()) {}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, std::function<std::vector<float>()> make,
                     int sampleRate)
    : name_(std::move(name)),
      count_(sampleCount),
      make_(std::move(make)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      id_(nextClipId()) {
    pending_.store(bool(make_), std::memory_order_release);
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (pending_.load(std::memory_order_acquire))
        std::call_once(making_, [this] {
            samples_ = toPcm(make_());
            samples_.resize(count_);  // the length told is the length heard
            make_ = nullptr;
            // Cleared last, so a thread that skips call_once sees finished samples. If the maker
            // throws, the flag stays set and the next read tries again.
            pending_.store(false, std::memory_order_release);
        });
    return samples_;
}

std::shared_ptr<AudioClip> AudioClip::fromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate) {
    return std::make_shared<AudioClip>(std::move(name), toPcm(samples), sampleRate);
}

AudioClip::~AudioClip() {
    AudioDevice::releaseClip(id_);
}

unsigned AudioClip::buffer() const {
    AudioDevice* device = AudioDevice::current();
    return device && device->available() ? device->bufferFor(*this) : 0;
}

}  // namespace engine
