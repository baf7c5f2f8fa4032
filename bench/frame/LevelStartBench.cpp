// A level start: the level scene loaded and its first frame run, headless and in a window (offscreen, on
// this machine's GL: Mesa's software renderer under CI), for every map. Each iteration starts the level
// anew in the same process; "first ms" is the first start (nothing of the level made yet: textures,
// glyphs, shaders), "ms" the mean of all. Run one map per process for a start as the program makes it:
//   bench_frame --benchmark_filter='LevelStart(Headless|Windowed)/9/'
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/ui/Options.h"

namespace {

const char* const kMaps[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                             "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};

struct Screen {
    engine::Window window;
    engine::Renderer renderer;
    bool ok = false;
    Screen() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        ok = window.open(o) && renderer.init();
        renderer.setViewport(window.drawableWidth(), window.drawableHeight());
    }
};

void levelStart(benchmark::State& state, bool windowed) {
    bench::registerComponentsOnce();
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    static std::unique_ptr<Screen> screen;
    if (windowed && !screen) screen = std::make_unique<Screen>();
    if (windowed && !screen->ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    const int mission = static_cast<int>(state.range(0));
    state.SetLabel(kMaps[mission - 1]);
    auto store = engine::SettingsStore::openInMemory();
    engine::Settings::setStore(store.get());
    game::Options::loadAll();
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    double first = -1, total = 0;
    for (auto _ : state) {
        engine::Random::seed(1);
        engine::Time::reset();
        game::GlobalEngine::currentScene = mission * 3 - 1;
        engine::Settings::store().setInt("Levels", mission);
        engine::Engine eng;
        engine::installSceneLoader(eng, loader);
        if (windowed)
            eng.onRender = [&](engine::Scene& s) {
                screen->renderer.beginFrame();
                screen->renderer.render(s);
                screen->renderer.beginGui();
            };
        const auto t0 = std::chrono::steady_clock::now();
        if (!eng.loadNow(kMaps[mission - 1])) {
            state.SkipWithError("the map did not load");
            break;
        }
        eng.frame(1.0f / 60);
        if (windowed) {
            screen->renderer.endGui();
            screen->renderer.endFrame();
            glFinish();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (first < 0) first = ms;
        total += ms;
        eng.onRender = nullptr;
    }
    engine::Settings::setStore(nullptr);
    state.counters["first ms"] = first;
    state.counters["ms"] = total / double(state.iterations());
}

void LevelStartHeadless(benchmark::State& state) {
    levelStart(state, false);
}
void LevelStartWindowed(benchmark::State& state) {
    levelStart(state, true);
}
BENCHMARK(LevelStartHeadless)->DenseRange(1, 10)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelStartWindowed)->DenseRange(1, 10)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
