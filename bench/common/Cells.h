#pragma once
// The layout in cells shared by the enemy benchmarks: the same small battle repeated around helicopters
// of their own, the cells on a square grid far enough apart that none sees another's enemies or shots.
// The density of enemies and shots is then that of one cell at every size, and so should be the cost
// per enemy. The frames are timed once the shots in flight have reached their steady number; the shots
// are counted every 6th frame outside the timing, per cell, on average and at their peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace bench {

constexpr int kCellEnemies = 45;

// Centre of cell `c` of `cells`, on the ground, the grid `spacing` apart and as square as it goes.
inline engine::Vec3 cellCentre(int c, int cells, float spacing) {
    const int side = int(std::ceil(std::sqrt(double(cells))));
    return {float(c % side) * spacing, 0, float(c / side) * spacing};
}

// Times a frame per iteration of `state` and reports microseconds per enemy and the shots in flight
// per cell; `countShots()` gives the shots in flight in the whole scene.
template <class CountShots>
void timeCells(benchmark::State& state, engine::Engine& eng, int enemies, int cells, CountShots countShots) {
    long frames = 0, samples = 0;
    double shotsSum = 0, shotsPeak = 0;
    for (auto _ : state) {
        eng.frame(1.0f / 60);
        if (++frames % 6 == 0) {
            state.PauseTiming();
            const double n = double(countShots()) / cells;
            shotsSum += n;
            shotsPeak = std::max(shotsPeak, n);
            ++samples;
            state.ResumeTiming();
        }
    }
    state.counters["us/enemy"] = benchmark::Counter(
        double(frames) * double(enemies), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shots/cell"] = samples ? shotsSum / double(samples) : 0;
    state.counters["peak shots/cell"] = shotsPeak;
}

// Registers `run` at 45, 450 and 4,500 enemies, with the shots as the game has them (1) and without them
// (0), for `frames(enemies)` timed frames.
template <class Frames>
bool registerCells(const char* name, void (*run)(benchmark::State&), Frames frames) {
    for (int shots : {1, 0})
        for (int enemies : {kCellEnemies, 10 * kCellEnemies, 100 * kCellEnemies})
            benchmark::RegisterBenchmark(name, run)
                ->ArgNames({"enemies", "shots"})
                ->Args({enemies, shots})
                ->Iterations(frames(enemies))
                ->Unit(benchmark::kMillisecond);
    return true;
}

}  // namespace bench
