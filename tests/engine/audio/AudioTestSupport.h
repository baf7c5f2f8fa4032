#pragma once
// Helpers shared by the audio tests.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLog.h"

namespace audiotest {

// OpenAL Soft reads its configuration once, at its first call: this must run before any device opens.
inline void useNullBackend() {
    setenv("ALSOFT_DRIVERS", "null", 1);
}

// Collects the audio log while alive.
struct LogCapture {
    std::vector<std::pair<int, std::string>> lines;
    LogCapture() {
        engine::setAudioLogSink([this](int level, const std::string& m) { lines.emplace_back(level, m); });
    }
    ~LogCapture() { engine::setAudioLogSink({}); }
};

// A steady sine that loops seamlessly (whole cycles in one second).
inline engine::ClipPtr tone(float seconds = 1.0f, float hz = 441.0f) {
    std::vector<float> x(std::size_t(seconds * 44100.0f));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
    return engine::AudioClip::fromFloat("tone", x);
}

}  // namespace audiotest
