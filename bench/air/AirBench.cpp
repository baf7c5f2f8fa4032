// Headless frames of enemy aircraft fighting the player: half of them jets under their pilots, half
// attack helicopters, copied from the game's own templates over a wide patch of sky. Reports the frame
// cost and the cost per aircraft, which should stay flat from 10 to 1,000 aircraft; and the same fight
// repeated in cells far apart, from 45 to 4,500 aircraft, whose density does not grow with the count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/Cells.h"
#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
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
#include "game/weapons/MoverGuideMissile.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

void registerTypes() {
    bench::registerComponentsOnce();
}

// The player: a helicopter-sized box the aircraft hunt.
SceneObject& helicopter(engine::Scene& scene, const Vec3& at) {
    SceneObject& player = scene.create("Player");
    player.setTag("Player");
    player.setLayer(engine::Layers::index("Player"));
    player.transform().setPosition(at);
    player.addComponent<engine::BoxCollider>()->size = {3, 2.5f, 10};
    return player;
}

// `count` aircraft around `centre`, half jets, half attack helicopters, over a patch of sky that gets
// wider with the number of aircraft, so that each has about as much room. False when a copy failed.
bool addAircraft(engine::Scene& scene, int count, const Vec3& centre = Vec3(0)) {
    const float half = 150.0f * std::sqrt(static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        const bool jet = i % 2 == 0;
        const Vec3 at(engine::Random::range(-half, half), jet ? engine::Random::range(160.0f, 300.0f) : 85.0f,
                      engine::Random::range(-half, half));
        const engine::Quat facing = engine::math::euler(0, engine::Random::range(0.0f, 360.0f), 0);
        if (!scene.instantiate(jet ? "enemy_jet" : "attack_helicopter", centre + at, facing)) return false;
    }
    return true;
}

void AircraftFighting(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    registerTypes();
    engine::Random::seed(1);
    engine::Time::setTimeScale(1);
    const int count = static_cast<int>(state.range(0));
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    engine::Engine eng;
    eng.setScene(std::make_unique<engine::Scene>("air bench"));
    engine::Scene& scene = eng.scene();
    scene.setTemplateSource(&loader.templates());
    helicopter(scene, {0, 60, 0});  // hanging at 60
    if (!addAircraft(scene, count)) {
        state.SkipWithError("an aircraft template did not copy");
        return;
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

// The same fight in cells of 45 aircraft (placed as above for 45: a patch of sky about 2,000 across),
// each cell around a helicopter of its own at 60, the cells on a square grid 4,000 apart. A jet farther
// than 1,000 from its helicopter turns straight back to it, and no aircraft or shot is seen much farther
// out than that (the "farthest" counter, across the ground), so the cells keep about 2,000 of empty sky
// between them, far beyond a probe's 100 or a shot's reach once it has missed.
// The shots in flight swell every time the jets' break-away turns end together, a beat of about 25.5 s,
// and the swells settle from the third one on, about 60 s in. So the measure starts at 60 s and covers
// one beat.
// A cell holds about 210 objects at the top of the scene (aircraft, shots, sparks, debris), so at 4,500
// the scene's limit of 20,000 is met at the swells and some shots and effects are not made: the shots
// per cell come out a few percent under those at 45 and 450.
constexpr float kAirCellSpacing = 4000;
constexpr int kAirSteadyAfterFrames = 60 * 60;
constexpr int kAirBeatFrames = 1530;

// The helicopters of the cells, in cell order, for the shots fired in them.
std::vector<SceneObject*> cellHelicopters;

// Cell `c`'s index for a point, the nearest centre on the grid.
int cellAt(const Vec3& p) {
    const int cells = int(cellHelicopters.size());
    const int side = int(std::ceil(std::sqrt(double(cells))));
    const int x = std::clamp(int(std::lround(p.x / kAirCellSpacing)), 0, side - 1);
    const int z = std::clamp(int(std::lround(p.z / kAirCellSpacing)), 0, side - 1);
    return std::min(cells - 1, z * side + x);
}

// A guided missile looks up the first "Player" when it wakes, which in cells is most likely another
// cell's. This, woken after it, points it at the helicopter of the cell it was fired in instead.
class HomeCellTarget final : public engine::Component {
    ENGINE_COMPONENT(HomeCellTarget)
  public:
    void awake() override {
        if (auto* m = object().getComponent<game::MoverGuideMissile>())
            m->Target = cellHelicopters[std::size_t(cellAt(transform().position()))];
    }
};
ENGINE_DEFINE_COMPONENT(HomeCellTarget, t) {}

// The game's templates, with the shots either as they are (missiles aimed at their own cell) or, with
// `live` off, bare objects that go at the end of the frame: the aircraft's own work without the shots.
class CellTemplates final : public engine::TemplateSource {
  public:
    explicit CellTemplates(engine::TemplateSource& game) : game_(game) {}
    bool live = true;
    bool has(const std::string& name) const override { return game_.has(name); }
    SceneObject* build(engine::Scene& scene, const std::string& name, SceneObject* parent) override {
        const bool shot = name.rfind("bullet_", 0) == 0;
        if (shot && !live) {
            SceneObject& o = scene.create(name + "(Clone)", parent);
            scene.destroy(&o);
            return &o;
        }
        SceneObject* o = game_.build(scene, name, parent);
        if (o && shot && o->getComponent<game::MoverGuideMissile>()) o->addComponent<HomeCellTarget>();
        return o;
    }

  private:
    engine::TemplateSource& game_;
};

void AirEnemiesInCells(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    registerTypes();
    engine::Random::seed(1);
    engine::Time::setTimeScale(1);
    const int enemies = int(state.range(0));
    const int cells = enemies / bench::kCellEnemies;
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    CellTemplates templates(loader.templates());
    templates.live = state.range(1) != 0;
    engine::Engine eng;
    eng.setScene(std::make_unique<engine::Scene>("air bench"));
    engine::Scene& scene = eng.scene();
    scene.setTemplateSource(&templates);
    cellHelicopters.clear();
    // The pilots look up "Player" once as they start: each cell's helicopter is the only one so named
    // while its aircraft start, and all take the name back once every cell has started.
    for (int c = 0; c < cells; ++c) {
        const Vec3 centre = bench::cellCentre(c, cells, kAirCellSpacing);
        SceneObject& heli = helicopter(scene, centre + Vec3(0, 60, 0));
        cellHelicopters.push_back(&heli);
        if (!addAircraft(scene, bench::kCellEnemies, centre)) {
            state.SkipWithError("an aircraft template did not copy");
            return;
        }
        scene.runCreation();
        heli.setName("Player of a cell");
    }
    for (SceneObject* heli : cellHelicopters) heli->setName("Player");
    for (int i = 0; i < kAirSteadyAfterFrames; ++i) eng.frame(1.0f / 60);

    // Outside the timing, with the shots: how far any aircraft or shot has strayed from its cell's
    // helicopter, which must stay well under half the spacing for the cells to keep to themselves.
    double farthest = 0;
    const auto stray = [&](const auto& list) {
        for (const auto* c : list) {
            const Vec3 p = c->transform().position();
            const Vec3 home = cellHelicopters[std::size_t(cellAt(p))]->transform().position();
            farthest = std::max(farthest,
                                double(engine::math::distance(Vec3(p.x, 0, p.z), Vec3(home.x, 0, home.z))));
        }
    };
    bench::timeCells(state, eng, enemies, cells, [&] {
        const auto shots = scene.findObjectsOfType<game::Damage>();
        stray(shots);
        stray(scene.findObjectsOfType<game::AIController>());
        stray(scene.findObjectsOfType<game::HelicopterBehaviourF>());
        return shots.size();
    });
    state.counters["farthest"] = farthest;
    cellHelicopters.clear();
}
// One beat at every size, with the shots as the game has them (1) and without them (0).
const bool registeredCells =
    bench::registerCells("AirEnemiesInCells", AirEnemiesInCells, [](int) { return kAirBeatFrames; });

}  // namespace
