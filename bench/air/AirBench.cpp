// Headless frames of enemy aircraft fighting the player: half of them jets under their pilots, half
// attack helicopters, copied from the game's own templates over a wide patch of sky. Reports the frame
// cost and the cost per aircraft, which should stay flat from 10 to 1,000 aircraft.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameTypes.h"
#include "game/damage/Damage.h"
#include "game/enemies/air/AIController.h"
#include "game/enemies/air/HelicopterBehaviourF.h"

namespace {

void AircraftFighting(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    static bool registered = false;
    if (!registered) {
        engine::registerEngineComponents();
        game::registerGameComponents();
        registered = true;
    }
    engine::Random::seed(1);
    engine::Time::setTimeScale(1);
    const int count = static_cast<int>(state.range(0));
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    engine::Engine eng;
    eng.setScene(std::make_unique<engine::Scene>("air bench"));
    engine::Scene& scene = eng.scene();
    scene.setTemplateSource(&loader.templates());

    // The player: a helicopter-sized box the aircraft hunt, hanging at 60.
    engine::SceneObject& player = scene.create("Player");
    player.setTag("Player");
    player.setLayer(engine::Layers::index("Player"));
    player.transform().setPosition({0, 60, 0});
    player.addComponent<engine::BoxCollider>()->size = {3, 2.5f, 10};

    // The sky gets wider with the number of aircraft, so that each has about as much room.
    const float half = 150.0f * std::sqrt(static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        const bool jet = i % 2 == 0;
        const engine::Vec3 at(engine::Random::range(-half, half),
                              jet ? engine::Random::range(160.0f, 300.0f) : 85.0f,
                              engine::Random::range(-half, half));
        const engine::Quat facing = engine::math::euler(0, engine::Random::range(0.0f, 360.0f), 0);
        if (!scene.instantiate(jet ? "enemy_jet" : "attack_helicopter", at, facing)) {
            state.SkipWithError("an aircraft template did not copy");
            return;
        }
    }
    for (int i = 0; i < 120; ++i) eng.frame(1.0f / 60);  // creation steps, take the first decisions

    long frames = 0;
    for (auto _ : state) {
        eng.frame(1.0f / 60);
        ++frames;
    }
    state.counters["aircraft"] = count;
    state.counters["us/aircraft"] =
        benchmark::Counter(double(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["jets"] = double(scene.findObjectsOfType<game::AIController>().size());
    state.counters["helicopters"] = double(scene.findObjectsOfType<game::HelicopterBehaviourF>().size());
    state.counters["projectiles"] = double(scene.findObjectsOfType<game::Damage>().size());
}
BENCHMARK(AircraftFighting)->Arg(10)->Arg(100)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
