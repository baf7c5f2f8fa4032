// Start-up cost of the shipped content folder: indexing it, and indexing it plus building the main menu
// (what a run does before its first frame), in milliseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/Components.h"
#include "engine/core/Log.h"
#include "engine/io/Content.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "game/GameTypes.h"

namespace {

const std::string kContent = ROTOR_SOURCE_CONTENT_DIR;

void registerOnce() {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    bench::registerComponentsOnce();
}

void IndexShippedContent(benchmark::State& state) {
    for (auto _ : state) {
        engine::Content content(kContent);
        benchmark::DoNotOptimize(content.scenes().size());
    }
}
BENCHMARK(IndexShippedContent)->Unit(benchmark::kMillisecond);

void IndexAndBuildMainMenu(benchmark::State& state) {
    registerOnce();
    for (auto _ : state) {
        engine::SceneLoader loader(kContent);
        auto scene = loader.load("main menu");
        if (!scene) {
            state.SkipWithError("the main menu did not load");
            return;
        }
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(IndexAndBuildMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
