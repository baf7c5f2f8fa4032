/*
 * Judges the generated game sounds by measurable traits: length, peak, loudness, how loops join
 * and how fast the rotor chops. Clips come from the shared library as 16-bit samples, toFloat()
 * brings them into the range -1 to 1, and the checks work on those numbers, so no audio device is
 * needed. The remaining tests cover repeatable synthesis, the conversion from float and the
 * library's creation of clips on first use, the last on a library of its own so that the shared
 * one stays unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"

using engine::AudioClip;
using engine::ClipLibrary;

namespace {

std::vector<float> toFloat(const AudioClip& clip) {
    std::vector<float> out;
    out.reserve(clip.sampleCount());
    for (std::int16_t s : clip.samples()) out.push_back(float(s) / 32768.0f);
    return out;
}

// Works on the half-open range from begin to end. An empty range gives 0 instead of dividing by
// zero, and the sum is kept in double so that long clips lose no precision.
float rms(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += double(x[i]) * x[i];
    return end > begin ? float(std::sqrt(sum / double(end - begin))) : 0.0f;
}

struct ClipExpectation {
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
};

// A clip marked as looping skips the checks for silence at both ends, which a loop need not meet.
const ClipExpectation kClips[] = {
    {"rotor", 1.0f, 4.0f, true},           {"gun", 0.05f, 0.5f, false},      {"rocket", 0.5f, 3.0f, false},
    {"missile_launch", 0.5f, 3.0f, false}, {"explosion", 1.0f, 4.0f, false}, {"hit", 0.05f, 0.5f, false},
    {"click", 0.01f, 0.2f, false},         {"music", 8.0f, 16.0f, true},
};

}  // namespace

TEST(ClipLibrary, HoldsEveryGameSoundAudibleAndBelowFullScale) {
    ClipLibrary& library = ClipLibrary::shared();
    for (const ClipExpectation& e : kClips) {
        SCOPED_TRACE(e.name);
        engine::ClipPtr clip = library.find(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);

        const std::vector<float> x = toFloat(*clip);
        float peak = 0.0f;
        for (float s : x) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 0.95f) << "too close to full scale";
        EXPECT_GE(peak, 0.5f) << "far too quiet";
        // A single spike could satisfy the peak check, so the average level is checked as well.
        EXPECT_GT(rms(x, 0, x.size()), 0.02f);
        if (!e.loops) {
            // One-shots start and end at rest, with their sound near the start.
            EXPECT_LT(std::fabs(x.front()), 0.01f);
            EXPECT_LT(std::fabs(x.back()), 0.01f);
            EXPECT_GT(rms(x, 0, x.size() / 4), rms(x, x.size() * 3 / 4, x.size()));
        }
    }
    EXPECT_EQ(library.find("no such clip"), nullptr);
}

// The jump from the last sample back to the first must look like any other step of the clip.
TEST(ClipLibrary, LoopingClipsJoinWithoutAStep) {
    for (const char* name : {"rotor", "music"}) {
        SCOPED_TRACE(name);
        const std::vector<float> x = toFloat(*ClipLibrary::shared().find(name));
        std::vector<float> steps;
        for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        // Puts the 95th percentile in its place without a full sort. With 44100 samples there are
        // 44099 steps, and the index is 41894.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 95 / 100, steps.end());
        const float typicalBigStep = steps[steps.size() * 95 / 100];
        EXPECT_LE(std::fabs(x.front() - x.back()), typicalBigStep);
        // Same for the slope: the seam carries on the motion of the last samples.
        const float predicted = 2.0f * x[x.size() - 1] - x[x.size() - 2];
        // The prediction extends the line through the last two samples: 0.10 and 0.12 lead to
        // 0.14.
        EXPECT_LE(std::fabs(x.front() - predicted), 2.0f * typicalBigStep);
        // And the loudness either side of the seam matches.
        const std::size_t w = 4410;
        // Compares the 0.1 s on each side of the seam.
        const float before = rms(x, x.size() - w, x.size()), after = rms(x, 0, w);
        EXPECT_LT(std::fabs(before - after), 0.5f * std::max(before, after));
    }
}

// The blades chop at 12-18 Hz: the loudness envelope repeats with that period.
TEST(ClipLibrary, RotorChopsAtBladeRate) {
    const std::vector<float> x = toFloat(*ClipLibrary::shared().find("rotor"));
    // Envelope: |x| averaged over 5 ms, sampled every 1 ms.
    std::vector<float> env;
    // At 44100 Hz a window of 220 samples is about 5 ms and a stride of 44 about 1 ms, so an index
    // into the envelope can be read as milliseconds.
    for (std::size_t i = 0; i + 220 < x.size(); i += 44) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < 220; ++k) sum += std::fabs(x[i + k]);
        env.push_back(sum / 220.0f);
    }
    float mean = 0.0f;
    for (float e : env) mean += e;
    mean /= float(env.size());
    // Without this the constant part of the loudness would give every lag a high score and hide
    // the chop.
    for (float& e : env) e -= mean;
    auto correlation = [&](int lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < env.size(); ++i) sum += double(env[i]) * env[i + lag];
        // Divides by the number of pairs, so that long lags, which have fewer of them, are not
        // marked down.
        return sum / double(env.size() - lag);
    };
    int bestLag = 0;
    double best = -1e9;
    // Starting at 40 keeps clear of the peak around lag 0, where any signal matches itself.
    for (int lag = 40; lag <= 125; ++lag) {  // 25 Hz .. 8 Hz in 1 ms steps
        const double c = correlation(lag);
        if (c > best) best = c, bestLag = lag;
    }
    // A lag of 66 gives about 15.2 Hz. Lags from 56 to 83 pass the two limits below.
    const float hz = 1000.0f / float(bestLag);
    EXPECT_GE(hz, 12.0f);
    EXPECT_LE(hz, 18.0f);
    // Lag 0 gives the variance of the envelope, the yardstick for how much of it repeats.
    EXPECT_GT(best, 0.5 * correlation(0)) << "the chop should dominate the envelope";
}

TEST(ClipSynth, SameSamplesEveryTime) {
    // Fails if a generator draws on the time or on random state that carries over from one call to
    // the next.
    EXPECT_EQ(engine::synth::gun(), engine::synth::gun());
    EXPECT_EQ(engine::synth::rotor(), engine::synth::rotor());
    EXPECT_EQ(engine::synth::explosion(), engine::synth::explosion());
}

TEST(AudioClip, FromFloatClampsToFullScale) {
    auto clip = AudioClip::fromFloat("x", {0.0f, 0.5f, 1.0f, 2.0f, -3.0f}, 22050);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 5.0f / 22050.0f);
    // Full scale is 32767 in both directions: 0.5 gives 16383.5, which rounds to 16384, and -3 is
    // clamped to -1 and becomes -32767.
    EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{0, 16384, 32767, 32767, -32767}));
    EXPECT_NE(clip->id(), AudioClip::fromFloat("y", {})->id());
}

TEST(ClipLibrary, MakesGeneratedClipsOnFirstUse) {
    ClipLibrary library;
    int made = 0;
    library.addGenerated("beep", [&made] {
        ++made;
        return std::vector<float>(100, 0.1f);
    });
    EXPECT_TRUE(library.contains("beep"));
    // Asking whether a name is known must not run its generator; only find() does, and it keeps
    // the result.
    EXPECT_EQ(made, 0);
    engine::ClipPtr first = library.find("beep");
    EXPECT_EQ(library.find("beep"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->name(), "beep");
    // Adding under a name already in use replaces the clip: one sample instead of 100, and the
    // name is still listed once.
    library.add(AudioClip::fromFloat("beep", {0.2f}));
    EXPECT_EQ(library.find("beep")->sampleCount(), 1u);
    EXPECT_EQ(library.names(), std::vector<std::string>{"beep"});
    EXPECT_FALSE(library.contains("boop"));
}
