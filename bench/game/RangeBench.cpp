// Headless frames of the "range test" scene with the gun, rockets and guided missiles all firing:
// milliseconds per frame, and how many projectiles are in flight on average and at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/damage/Damage.h"

namespace {

void RangeAllWeaponsFiring(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    bench::registerComponentsOnce();
    engine::Random::seed(1);
    game::GlobalEngine::currentScene = 3;  // a variant with deep magazines
    engine::Engine eng;
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    engine::installSceneLoader(eng, loader);
    if (!eng.loadNow("range test")) {
        state.SkipWithError("range test did not load");
        return;
    }
    eng.onInput = [] {
        engine::Input::beginFrame();
        engine::Input::scripted().zones = {2, 3, 4};  // the three fire zones held
    };
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);  // settle: creation steps, first shots
    long live = 0, peak = 0, frames = 0;
    for (auto _ : state) {
        eng.frame(1.0f / 60);
        const long n = long(eng.scene().findObjectsOfType<game::Damage>().size());
        live += n;
        peak = std::max(peak, n);
        ++frames;
    }
    engine::Input::reset();
    state.counters["projectiles(avg)"] = double(live) / double(std::max(1L, frames));
    state.counters["projectiles(max)"] = double(peak);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
// 3,000 frames: fifty seconds of game time, long enough to empty the missile racks.
BENCHMARK(RangeAllWeaponsFiring)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace
