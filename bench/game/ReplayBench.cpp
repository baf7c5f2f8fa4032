// A mission flown by the pilot bot (Sea, Easy), headless, with its replay recorded and without: the
// milliseconds per frame side by side (recording costs one line of input at most a frame). And the size
// of the replay of a ten-minute mission (36,000 frames of the longest Easy battle, DarkOcean 1).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/MissionRecording.h"
#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/bot/PilotBot.h"
#include "game/core/GlobalEngine.h"

namespace {

namespace fs = std::filesystem;

struct Mission {
    Mission(const char* scene, int variant, int mission, bool record) {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        bench::registerComponentsOnce();
        engine::Random::seed(1);
        engine::Settings::setStore(store.get());
        store->setInt("Add", 1);
        store->setInt("Levels", mission);
        game::GlobalEngine::currentScene = variant;
        folder = fs::temp_directory_path() / ("rotor-replay-bench-" + std::to_string(variant));
        fs::remove_all(folder);
        engine::installSceneLoader(eng, loader);
        if (record) {
            recording.emplace(loader.content(), folder, 1, 1.0f / 60);
            eng.onSceneLoaded = [this](engine::Scene& s) { recording->sceneLoaded(s); };
        }
        ok = eng.loadNow(scene);
        eng.onInput = [this] {
            engine::Input::beginFrame();
            bot.frame(eng);
        };
    }
    ~Mission() {
        eng.onSceneLoaded = nullptr;
        engine::Input::reset();
        engine::Settings::setStore(nullptr);
        fs::remove_all(folder);
    }
    void frame() {
        eng.frame(1.0f / 60);
        if (recording) recording->frameDone();
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    engine::Engine eng;
    game::PilotBot bot;
    std::optional<app::MissionRecording> recording;
    fs::path folder;
    bool ok = false;
};

// Arg 0: no recording; 1: the mission's replay recorded.
void SeaMissionFrames(benchmark::State& state) {
    Mission m("Sea", 1, 1, state.range(0) == 1);
    if (!m.ok) {
        state.SkipWithError("Sea did not load");
        return;
    }
    for (auto _ : state) m.frame();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// 7,000 frames: the bot's whole battle on Sea.
BENCHMARK(SeaMissionFrames)->Arg(0)->Arg(1)->Iterations(7000)->Unit(benchmark::kMillisecond);

void TenMinuteReplaySize(benchmark::State& state) {
    Mission m("DarkOcean 1", 28, 10, true);
    if (!m.ok) {
        state.SkipWithError("DarkOcean 1 did not load");
        return;
    }
    for (auto _ : state) m.frame();
    m.recording->finish();
    std::error_code ec;
    const auto bytes = fs::file_size(m.recording->lastSaved(), ec);
    state.counters["replay KB"] = ec ? -1.0 : double(bytes) / 1024.0;
    state.counters["game minutes"] = engine::Time::time() / 60.0;
}
BENCHMARK(TenMinuteReplaySize)->Iterations(36000)->Unit(benchmark::kMillisecond);

}  // namespace
