#pragma once
// A sound held in memory: mono 16-bit PCM (44.1 kHz unless told otherwise), with a name.
// The OpenAL buffer is made the first time a live device asks for it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate = kSampleRate);
    // Float samples in [-1, 1]; anything beyond is clamped to full scale.
    static std::shared_ptr<AudioClip> fromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate = kSampleRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t sampleCount() const { return samples_.size(); }
    // Length in seconds.
    float length() const { return float(samples_.size()) / float(sampleRate_); }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // Unique for the life of the program (buffers are cached by it).
    std::uint64_t id() const { return id_; }

    // The OpenAL buffer on the current device, made on first use; 0 when there is no live device.
    unsigned buffer() const;

  private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int sampleRate_;
    std::uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
