// How the engine's frame grows with the scene. Copies of "range test" get N still or N turning targets
// (the range helicopter and drone templates, each under a holder; a turning holder has a Spin) on a grid
// within 400 units in front of the player, and run headless. Counters:
//   us/target   frame time above the bare range scene's, per target
//   frame_us    the whole frame
//   first_ms    creating the targets and running the first frame with them (every creation step)
//   bare_us     the same frame's physics work on a bare Bullet world (same shapes and poses, the same
//               turning, one closest-hit line cast per target to the camera, one step)
//   x_bare      frame_us / bare_us
// Then the main menu's headless frame, painting the menus' framed textures, a level's GUI pass, a level
// scene's load and the sea's shore texture.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/gui/PlateTextures.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BulletInternal.h"
#include "engine/render/Camera.h"
#include "engine/render/HeightMap.h"
#include "engine/render/Spin.h"
#include "engine/render/Texture.h"
#include "engine/render/Water.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

double usSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void registerOnce() {
    static bool done = false;
    if (done) return;
    Log::setPrintLevel(LogLevel::Error);
    registerEngineComponents();
    game::registerGameComponents();
    done = true;
}

SceneLoader& loader() {
    static SceneLoader l{std::string(ROTOR_SOURCE_CONTENT_DIR)};
    return l;
}

// Median microseconds of `frames` engine frames.
double frameMedian(Engine& eng, int frames) {
    std::vector<double> t;
    t.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        eng.frame(kDt);
        t.push_back(usSince(t0));
    }
    std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
    return t[t.size() / 2];
}

// The targets' holders, on a grid 40..400 units ahead of the player and up to 200 to either side.
std::vector<SceneObject*> addTargets(Scene& scene, int n, bool turning) {
    std::vector<SceneObject*> holders;
    const int side = int(std::ceil(std::sqrt(double(n))));
    const float dx = 400.0f / float(std::max(1, side - 1));
    const float dz = 360.0f / float(std::max(1, side - 1));
    for (int i = 0; i < n; ++i) {
        const int row = i / side, col = i % side;
        SceneObject& h = scene.create("Bench Target " + std::to_string(i));
        h.transform().setPosition(
            {-200 + dx * float(col), 45.0f + float(i % 3) * 12.0f, 40 + dz * float(row)});
        scene.instantiate(i % 2 ? "range_drone" : "range_helicopter", &h);
        if (turning) {
            auto* s = h.addComponent<Spin>();
            s->speed = 30;
        }
        holders.push_back(&h);
    }
    return holders;
}

// A Bullet world holding a copy of every collision object of the scene's world (sharing its shapes),
// doing what the game's physics does for these targets in one frame.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> turning;  // the targets' objects, turned each frame
    std::vector<btVector3> targets;
    btVector3 camera;

    BareWorld(Scene& scene, const std::vector<SceneObject*>& holders, bool turn) {
        world.setForceUpdateAllAabbs(false);
        auto& bw = scene.physics().impl().world;
        std::vector<const btCollisionShape*> targetShapes;
        for (SceneObject* h : holders)
            for (Collider* c : h->getComponentsInChildren<Collider>(true))
                if (c->impl() && c->impl()->shape) targetShapes.push_back(c->impl()->shape.get());
        for (int i = 0; i < bw.getNumCollisionObjects(); ++i) {
            const btCollisionObject* src = bw.getCollisionObjectArray()[i];
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(const_cast<btCollisionShape*>(src->getCollisionShape()));
            o->setWorldTransform(src->getWorldTransform());
            const bool target = std::find(targetShapes.begin(), targetShapes.end(),
                                          src->getCollisionShape()) != targetShapes.end();
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            if (target && turn) turning.push_back(o.get());
            objects.push_back(std::move(o));
        }
        for (SceneObject* h : holders) targets.push_back(toBt(h->transform().position()));
        const Camera* cam = Camera::mainOf(scene);
        camera = cam ? toBt(cam->transform().position()) : btVector3(0, 67, -18);
    }

    void frame() {
        const btQuaternion turn(btVector3(0, 1, 0), btScalar(0.5 * kDt));
        for (btCollisionObject* o : turning) {
            btTransform t = o->getWorldTransform();
            t.setRotation(turn * t.getRotation());
            o->setWorldTransform(t);
            world.updateSingleAabb(o);
        }
        int blocked = 0;
        for (const btVector3& from : targets) {
            btCollisionWorld::ClosestRayResultCallback cb(from, camera);
            world.rayTest(from, camera, cb);
            blocked += cb.hasHit();
        }
        benchmark::DoNotOptimize(blocked);
        world.stepSimulation(kDt, 0, kDt);
    }

    double median(int frames) {
        std::vector<double> t;
        for (int i = 0; i < frames; ++i) {
            const auto t0 = Clock::now();
            frame();
            t.push_back(usSince(t0));
        }
        std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
        return t[t.size() / 2];
    }
};

void Targets(benchmark::State& state) {
    registerOnce();
    const int n = int(state.range(0));
    const bool turning = state.range(1) != 0;
    Random::seed(1);
    game::GlobalEngine::currentScene = 3;
    Engine eng;
    installSceneLoader(eng, loader());
    if (!eng.loadNow("range test")) {
        state.SkipWithError("range test did not load");
        return;
    }
    for (int i = 0; i < 30; ++i) eng.frame(kDt);
    // The game's frames are cheap enough for many rounds at every size; the bare world's rays are not.
    constexpr int kRounds = 120;
    const int bareRounds = n >= 4500 ? 20 : kRounds;
    const double base = frameMedian(eng, kRounds);

    const auto t0 = Clock::now();
    const auto holders = addTargets(eng.scene(), n, turning);
    eng.frame(kDt);
    const double first = usSince(t0) / 1000.0;
    // Measured after a second of play, not in the frames right after so many arrivals.
    for (int i = 0; i < 60; ++i) eng.frame(kDt);

    double frame = 0;
    for (auto _ : state) frame = frameMedian(eng, kRounds);

    BareWorld bare(eng.scene(), holders, turning);
    bare.median(3);
    const double bareUs = bare.median(bareRounds);

    state.counters["us/target"] = (frame - base) / double(n);
    state.counters["frame_us"] = frame;
    state.counters["base_us"] = base;
    state.counters["first_ms"] = first;
    state.counters["bare_us"] = bareUs;
    state.counters["x_bare"] = frame / bareUs;
}
BENCHMARK(Targets)
    ->ArgNames({"N", "turning"})
    ->ArgsProduct({{45, 450, 4500}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void MainMenuFrame(benchmark::State& state) {
    registerOnce();
    Engine eng;
    installSceneLoader(eng, loader());
    if (!eng.loadNow("main menu")) {
        state.SkipWithError("main menu did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) eng.frame(kDt);
    for (auto _ : state) eng.frame(kDt);
}
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMicrosecond);

// Painting every framed menu texture (buttons in their looks, the panel, bezels, focus ring, veil), as a
// windowed start does for the ones its first frame shows.
void MenuPlatesPaint(benchmark::State& state) {
    std::size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const std::string& name : plateTextureNames()) {
            auto t = makePlateTexture(name);
            pixels += t->pixels().size() / 4;
        }
    }
    state.counters["textures"] = static_cast<double>(plateTextureNames().size());
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(MenuPlatesPaint)->Unit(benchmark::kMillisecond);

// The GUI pass of a level in play (health bars, launcher markers, the HUD widgets).
void LevelHudPass(benchmark::State& state) {
    registerOnce();
    Random::seed(1);
    game::GlobalEngine::currentScene = 1;
    Engine eng;
    installSceneLoader(eng, loader());
    if (!eng.loadNow("Sea")) {
        state.SkipWithError("Sea did not load");
        return;
    }
    for (int i = 0; i < 240; ++i) eng.frame(kDt);
    for (auto _ : state) eng.scene().runGUI();
}
BENCHMARK(LevelHudPass)->Unit(benchmark::kMicrosecond);

void LevelSceneLoad(benchmark::State& state) {
    registerOnce();
    for (auto _ : state) {
        auto s = loader().load("Sea");
        if (!s) {
            state.SkipWithError("Sea did not load");
            return;
        }
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(LevelSceneLoad)->Unit(benchmark::kMillisecond);

// The sea's shore texture over a level's ground (Sea's map), painted when a level's first frame is drawn.
void ShoreTexturePaint(benchmark::State& state) {
    const HeightMap map = HeightMap::generate("sea", 129, 2000, 11);
    for (auto _ : state) {
        auto t = makeShoreTexture(map, 0, 11);
        benchmark::DoNotOptimize(t->pixels().data());
    }
}
BENCHMARK(ShoreTexturePaint)->Unit(benchmark::kMillisecond);

// Start-up: indexing the content folder (engine/io/Content), then the scene loader's first load.
void ContentIndex(benchmark::State& state) {
    registerOnce();
    for (auto _ : state) {
        SceneLoader l{std::string(ROTOR_SOURCE_CONTENT_DIR)};
        benchmark::DoNotOptimize(&l);
    }
}
BENCHMARK(ContentIndex)->Unit(benchmark::kMillisecond);

}  // namespace
