// Start-up synthesis of the game's clips. The whole library should take well under 100 ms;
// "realtime" is seconds of sound made per second of work.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"

namespace {

// Times each clip generator by itself, then a whole library built from nothing. The generator is a
// template argument, so one loop body serves them all, and each registration below picks a
// function and gives it a short display name.
template <std::vector<float> (*Make)()>
void synthesise(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        std::vector<float> clip = Make();
        benchmark::DoNotOptimize(clip.data());
        // Counts one float as one sample at 44100 Hz: 22050 floats add 0.5 seconds.
        seconds += double(clip.size()) / 44100.0;
    }
    // kIsRate divides the total by the measured time, so 30 seconds of sound made in 0.1 reports
    // 300.
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void wholeLibrary(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop so that no pass finds clips left by the last; its construction and
        // destruction are timed too.
        engine::ClipLibrary library;
        library.addBuiltIns();
        library.synthesizeAll();
        benchmark::DoNotOptimize(library.find("music"));
    }
}

}  // namespace

BENCHMARK(synthesise<engine::synth::rotor>)->Name("rotor")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::gun>)->Name("gun")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::rocket>)->Name("rocket")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::missileLaunch>)->Name("missile_launch")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::explosion>)->Name("explosion")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::hit>)->Name("hit")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::click>)->Name("click")->Unit(benchmark::kMillisecond);
BENCHMARK(synthesise<engine::synth::music>)->Name("music")->Unit(benchmark::kMillisecond);
BENCHMARK(wholeLibrary)->Name("whole_library")->Unit(benchmark::kMillisecond);
