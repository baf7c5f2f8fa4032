// Offscreen drawing at 1280x720 on this machine's GL (Mesa's software renderer in CI): the "flight test"
// scene as the game loads it, and a map with a few thousand model parts. Each iteration is one engine
// frame with its 3D and GUI passes and a finished frame (glFinish), so the time is the time a player
// waits. Counters: fps, ms per frame, draw calls and triangles of the last frame. The argument is the
// render scale in percent (the 3D pass drawn that much smaller and scaled up; the GUI at full size).
// levelCombat draws the ten level scenes in combat: the arguments are the mission number (1..10) and the
// render scale; the pilot bot flies the Easy variant and the frames are timed once it is in the fight.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/Water.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/bot/PilotBot.h"
#include "game/core/GlobalEngine.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Gl {
    Window window;
    Renderer renderer;
    bool ok = false;
    Gl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        ok = window.open(o) && renderer.init();
        renderer.setViewport(window.drawableWidth(), window.drawableHeight());
    }
};

Gl& gl() {
    static Gl g;
    return g;
}

void run(benchmark::State& state, Engine& eng, int scalePercent) {
    Gl& g = gl();
    g.renderer.setRenderScale(static_cast<float>(scalePercent) / 100.0f);
    eng.onRender = [&](Scene& s) {
        g.renderer.beginFrame();
        g.renderer.render(s);
        g.renderer.beginGui();
    };
    // Warm up: uploads, static batches, the first particles.
    for (int i = 0; i < 10; ++i) {
        eng.frame(1.0f / 60);
        g.renderer.endGui();
    }
    RenderStats last;
    // Wall-clock time: the software renderer draws on threads of its own.
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        eng.frame(1.0f / 60);
        last = g.renderer.stats();
        g.renderer.endGui();
        g.renderer.endFrame();
        glFinish();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    eng.onRender = nullptr;
    const double frames = double(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["triangles"] = double(last.triangles);
    state.counters["instances"] = last.instances;
    g.renderer.setRenderScale(1.0f);
}

void registerTypes() {
    bench::registerComponentsOnce();
}

void flightTest(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    registerTypes();
    Time::reset();
    SceneLoader loader(std::string(ROTOR_SOURCE_CONTENT_DIR));
    Engine eng;
    installSceneLoader(eng, loader);
    if (!eng.loadNow("flight test")) {
        state.SkipWithError("\"flight test\" does not load");
        return;
    }
    run(state, eng, static_cast<int>(state.range(0)));
}

// A desert map with 600 models spread over it (about 6000 parts: trucks, guns, soldiers, buildings, rocks),
// a third of them moving (not static), seen from a helicopter's height.
void crowdedMap(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    Time::reset();
    Engine eng;
    Scene& s = eng.scene();
    s.create("Sky").addComponent<Sky>()->theme = "desert";
    SceneObject& ground = s.create("Ground");
    ground.transform().setPosition({-1000, 0, -1000});
    auto* t = ground.addComponent<Terrain>();
    t->theme = "desert";
    t->size = 2000;
    t->props = 200;
    SceneObject& cam = s.create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 70, -300});
    cam.transform().setEulerAngles({12, 0, 0});
    cam.addComponent<Camera>()->farClipPlane = 3000;
    const char* models[] = {"truck", "aa_gun", "soldier", "building", "rock", "patrol_boat"};
    for (int i = 0; i < 600; ++i) {
        SceneObject& o = s.create("Thing " + std::to_string(i));
        const float x = float((i * 73) % 1200) - 600, z = float((i * 151) % 1200) - 400;
        o.transform().setPosition({x, 30, z});
        o.transform().setEulerAngles({0, float(i * 37 % 360), 0});
        auto* r = o.addComponent<MeshRenderer>();
        r->model = models[i % 6];
        r->isStatic = i % 3 != 0;
    }
    run(state, eng, static_cast<int>(state.range(0)));
}

// The level scenes by mission number.
constexpr const char* kLevels[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                                   "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};

// A level scene in combat, as a player sees it: the pilot bot presses the opening panel's start and
// flies the mission's Easy variant. The first seconds (the flight to the first targets) are simulated
// without drawing, then the frames are drawn and timed while the bot fights.
void levelCombat(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    registerTypes();
    const int mission = static_cast<int>(state.range(0));
    state.SetLabel(kLevels[mission - 1]);
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    Settings::setStore(store.get());
    store->setInt("Levels", mission);
    game::GlobalEngine::currentScene = 3 * mission - 2;
    Time::reset();
    Random::seed(1);  // every repetition flies the same fight
    {
        SceneLoader loader(std::string(ROTOR_SOURCE_CONTENT_DIR));
        Engine eng;
        installSceneLoader(eng, loader);
        if (!eng.loadNow(kLevels[mission - 1])) {
            state.SkipWithError("the level scene does not load");
        } else {
            game::PilotBot bot;
            eng.onInput = [&] {
                Input::beginFrame();
                bot.frame(eng);
            };
            constexpr float kApproachSeconds = 20;
            for (int i = 0; i < int(kApproachSeconds * 60); ++i) eng.frame(1.0f / 60);
            if (bot.settled())
                state.SkipWithError("the mission ended before the frames were timed");
            else
                run(state, eng, static_cast<int>(state.range(1)));
            eng.onInput = nullptr;
        }
    }
    Settings::setStore(nullptr);
}

}  // namespace

BENCHMARK(flightTest)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(crowdedMap)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(levelCombat)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {100, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();
