// Battle frames of every map, headless, with the pilot bot flying the Medium variant: after 600 frames
// of settling (the opening panel, the first passes), frames 600 to 4,200 are timed. Beside the game's
// world a plain Bullet world follows in lockstep (see TwinWorld), is stepped as often and asked the same
// queries: "stock us/frame" is what Bullet alone costs for the same physics and queries a frame (its step
// and its queries apart beside it), and "frame/stock" the game's whole frame over that.
// "gui us" is the GUI pass and the removals after it (timed from the drawing hook to the frame's end);
// "frame us" leaves out the bot's own work ("bot us"), and the twin is not asked the queries the bot
// makes in its turn (its clear-shot rays), so that both sides hold the game's frame alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/common/Components.h"
#include "bench/frame/TwinWorld.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/bot/PilotBot.h"
#include "game/core/GlobalEngine.h"
#include "game/ui/Options.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The timed frames go through here, so that a profiler can collect these alone
// (valgrind --tool=callgrind --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(engine::Engine& eng) {
    eng.frame(1.0f / 60);
}

const char* const kMaps[] = {"Sea",   "Desert",   "ArabianCity", "Snow",   "DarkOcean",
                             "Sea 1", "Desert 1", "Sea 2",       "Snow 1", "DarkOcean 1"};
constexpr int kSettle = 600, kLast = 4200;

void BattleFrame(benchmark::State& state) {
    bench::registerComponentsOnce();
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    const int mission = static_cast<int>(state.range(0));
    const int variant = mission * 3 - 1;  // Medium
    state.SetLabel(kMaps[mission - 1]);
    auto store = engine::SettingsStore::openInMemory();
    engine::Settings::setStore(store.get());
    game::Options::loadAll();

    double frameUs = 0, botUs = 0, guiUs = 0, stockUs = 0, queryUs = 0, frames = 0, steps = 0, objects = 0,
           queries = 0, botAsked = 0;
    for (auto _ : state) {
        engine::Random::seed(1);
        engine::Time::reset();
        game::GlobalEngine::currentScene = variant;
        engine::Settings::store().setInt("Levels", mission);
        engine::AudioDevice audio(engine::AudioDeviceOptions{.silent = true});
        engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
        engine::Engine eng;
        engine::installSceneLoader(eng, loader);
        if (!eng.loadNow(kMaps[mission - 1])) {
            state.SkipWithError("the map did not load");
            break;
        }
        game::PilotBot bot;
        // The bot stands in for the player's hands: its own reading of the scene is left out of the frame.
        Clock::duration botTime{};
        std::vector<engine::PhysicsWorld::Query> asked;
        std::size_t botQueries = 0;
        eng.onInput = [&] {
            engine::Input::beginFrame();
            const std::size_t q0 = asked.size();
            const Clock::time_point b0 = Clock::now();
            bot.frame(eng);
            botTime = Clock::now() - b0;
            botQueries += asked.size() - q0;
            asked.erase(asked.begin() + long(q0), asked.end());
        };
        Clock::time_point guiFrom;
        eng.onRender = [&](engine::Scene&) { guiFrom = Clock::now(); };
        bench::TwinWorld twin;
        engine::PhysicsWorld::setQueryObserver(
            [&](const engine::PhysicsWorld::Query& q) { asked.push_back(q); });
        for (int f = 0; f < kLast; ++f) {
            const long before = engine::Time::fixedStepCount();
            asked.clear();
            const Clock::time_point t0 = Clock::now();
            if (f < kSettle)
                eng.frame(1.0f / 60);
            else
                timedFrame(eng);
            const Clock::time_point t1 = Clock::now();
            if (f < kSettle) {
                botQueries = 0;
                continue;
            }
            frameUs += micros(t1 - t0 - botTime);
            botUs += micros(botTime);
            guiUs += micros(t1 - guiFrom);
            ++frames;
            if (!eng.hasScene() || !eng.scene().hasPhysics()) continue;
            twin.follow(eng.scene().physics());
            objects += twin.objects();
            for (long s = before; s < engine::Time::fixedStepCount(); ++s) {
                const Clock::time_point s0 = Clock::now();
                twin.step(engine::Time::fixedDeltaTime());
                stockUs += micros(Clock::now() - s0);
                ++steps;
            }
            const Clock::time_point q0 = Clock::now();
            twin.ask(asked);
            queryUs += micros(Clock::now() - q0);
            queries += double(asked.size());
        }
        botAsked += double(botQueries);
        engine::PhysicsWorld::setQueryObserver(nullptr);
        eng.onInput = nullptr;
        engine::Input::reset();
    }
    engine::Settings::setStore(nullptr);
    state.counters["frame us"] = frameUs / frames;
    state.counters["gui us"] = guiUs / frames;
    state.counters["bot us"] = botUs / frames;
    state.counters["stock us/frame"] = (stockUs + queryUs) / frames;
    state.counters["stock step us"] = stockUs / steps;
    state.counters["stock queries us"] = queryUs / frames;
    state.counters["queries"] = queries / frames;
    state.counters["bot queries"] = botAsked / frames;
    state.counters["frame/stock"] = frameUs / (stockUs + queryUs);
    state.counters["objects"] = objects / frames;
}
BENCHMARK(BattleFrame)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
