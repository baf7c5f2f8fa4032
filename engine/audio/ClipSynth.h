#pragma once
// The game's sounds, made from oscillators, noise and filters at start-up (nothing is loaded).
// Every function is deterministic: fixed seeds, same samples on every run. Output is mono float at
// AudioClip::kSampleRate, peaking just below full scale.
#include <cstddef>
#include <vector>

namespace engine::synth {

// Helicopter blades: a 15 Hz thump and chop over filtered noise; loops seamlessly (2 s).
std::vector<float> rotor();
// One gun shot: short sharp burst.
std::vector<float> gun();
// Rocket flying off: a noise whoosh.
std::vector<float> rocket();
// Guided missile leaving the rail: pop, ignition hiss and a rising whine.
std::vector<float> missileLaunch();
// Noise burst with low rumble and a long decay.
std::vector<float> explosion();
// Metallic click of a hit.
std::vector<float> hit();
// Menu button click.
std::vector<float> click();
// Eight bars in A minor at 150 beats per minute (12.8 s): pad chords, bass, arpeggio and light drums;
// loops seamlessly.
std::vector<float> music();

// The clips above by their library names, each with the number of samples it makes, known without
// making it (the library makes a clip's samples only when a device first needs them).
struct BuiltInClip {
    const char* name;
    std::vector<float> (*make)();
    std::size_t samples;
};
const std::vector<BuiltInClip>& builtInClips();

}  // namespace engine::synth
