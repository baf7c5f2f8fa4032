#pragma once
// A sound held in memory: mono 16-bit PCM (44.1 kHz unless told otherwise), with a name.
// The OpenAL buffer is made the first time a live device asks for it. A clip may also be made of a
// length and a maker: its samples are made the first time they are read, so that a run without sound
// never makes them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate = kSampleRate);
    // Samples made by `make` (float, as fromFloat takes them) when first read; `sampleCount` is how many
    // it makes.
    AudioClip(std::string name, std::size_t sampleCount, std::function<std::vector<float>()> make,
              int sampleRate = kSampleRate);
    // Float samples in [-1, 1]; anything beyond is clamped to full scale.
    static std::shared_ptr<AudioClip> fromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate = kSampleRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t sampleCount() const { return count_; }
    // Length in seconds.
    float length() const { return float(count_) / float(sampleRate_); }
    const std::vector<std::int16_t>& samples() const;
    // Whether the samples have been made (always, unless the clip was given a maker).
    bool made() const { return !pending_.load(std::memory_order_acquire); }
    // Unique for the life of the program (buffers are cached by it).
    std::uint64_t id() const { return id_; }

    // The OpenAL buffer on the current device, made on first use; 0 when there is no live device.
    unsigned buffer() const;

  private:
    std::string name_;
    mutable std::vector<std::int16_t> samples_;
    std::size_t count_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag making_;
    mutable std::atomic<bool> pending_{false};
    int sampleRate_;
    std::uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
