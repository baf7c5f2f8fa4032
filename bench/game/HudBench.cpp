// The GUI pass of a level in combat with every counted enemy on screen: target markers, lock-on
// markers, feedback, counters, radar, the HUD widgets and the touch controls, drawn into the counting
// null backend (what the game's own code costs per frame). Microseconds per pass, with the number of
// enemies marked and the marks after merging.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/Components.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Draw2D.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/core/MissionEnemies.h"
#include "game/flow/AllGUI.h"
#include "game/ui/FlightGuide.h"
#include "game/ui/TargetMarkers.h"

namespace {

void HudPassAllMarkers(benchmark::State& state, const char* level, int variant) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    bench::registerComponentsOnce();
    auto store = engine::SettingsStore::openInMemory();
    engine::Settings::setStore(store.get());
    store->setInt(game::FlightGuide::kShownKey, 1);
    engine::Random::seed(1);
    game::GlobalEngine::currentScene = variant;
    engine::Engine eng;
    engine::SceneLoader loader{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    engine::installSceneLoader(eng, loader);
    if (!eng.loadNow(level)) {
        state.SkipWithError("level did not load");
        return;
    }
    eng.frame(1 / 60.f);
    if (game::AllGUI* gui = game::AllGUI::live()) gui->objfuntion();
    for (int i = 0; i < 30; ++i) eng.frame(1 / 60.f);

    // Every counted enemy in view: the helicopter above their middle, the camera high behind it.
    engine::Scene& s = eng.scene();
    const auto& enemies = game::MissionEnemies::of(s);
    engine::Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& e : enemies) {
        lo = glm::min(lo, e.position());
        hi = glm::max(hi, e.position());
    }
    const engine::Vec3 mid = (lo + hi) * 0.5f;
    engine::SceneObject* player = s.find("Player");
    engine::SceneObject* camera = s.find("Main Camera");
    if (!player || !camera) {
        state.SkipWithError("no helicopter or camera");
        return;
    }
    player->transform().setPosition(mid + engine::Vec3(0, 100, 0));
    const float spread = glm::length(hi - lo);
    camera->transform().setPosition(mid + engine::Vec3(0, spread * 0.6f, -spread * 0.6f));
    camera->transform().lookAt(mid);

    engine::NullDraw2D draw;
    engine::Draw2D::setCurrent(&draw);
    s.runGUI();
    const game::TargetMarkers* markers = s.findObjectOfType<game::TargetMarkers>();
    for (auto _ : state) s.runGUI();
    state.counters["enemies"] = static_cast<double>(enemies.size());
    state.counters["marked"] = markers ? static_cast<double>(markers->marks().size()) : 0;
    state.counters["marks_drawn"] = markers ? static_cast<double>(markers->groups().size()) : 0;
    draw.resetCount();
    s.runGUI();
    state.counters["draw_calls"] = draw.drawCount();
    engine::Draw2D::setCurrent(nullptr);
    engine::Settings::setStore(nullptr);
}

BENCHMARK_CAPTURE(HudPassAllMarkers, ArabianCity, "ArabianCity", 7)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudPassAllMarkers, Desert, "Desert", 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudPassAllMarkers, Sea_2, "Sea 2", 22)->Unit(benchmark::kMicrosecond);

}  // namespace
