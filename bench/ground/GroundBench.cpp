// Ground enemies at work around a hovering helicopter, headless: a quarter armed trucks driving their
// loops (each with a turning turret and a firing barrel), a quarter soldiers aiming, walking and resting,
// half anti-aircraft guns aiming and firing from two barrels. Every enemy is within its range and, laid
// out so, in view: the cost per enemy does not depend on how crowded the view lines are.
// Reports milliseconds per frame and microseconds per enemy, which should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/common/Cells.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/enemies/ground/AntiAirGunControl.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/PatrolPoint.h"
#include "game/enemies/ground/PatrolRoute.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShootBullet.h"
#include "game/enemies/ground/SoldierBehaviour.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckBehaviours.h"
#include "game/enemies/ground/TruckDestroyer.h"
#include "game/weapons/MoverBullet.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

// The enemy shot (it deals nothing, so the enemies that stray shots strike live on), as the game's own
// template has it: a fast swept body in the simulation with a small sphere that fizzles on the helicopter
// and bursts on anything else. With `live` off the copy is a bare object that goes at the end of the frame:
// the enemies' own work without the projectiles' physics. With `projectile` on the shot flies alone,
// outside the simulation (the engine's projectile bodies, which the game's templates do not use yet).
class ShotTemplate final : public engine::TemplateSource {
  public:
    bool live = true;
    bool projectile = false;
    bool has(const std::string& name) const override { return name == "shot"; }
    SceneObject* build(engine::Scene& scene, const std::string& name, SceneObject* parent) override {
        SceneObject& o = scene.create(name + "(Clone)", parent);
        if (!live) {
            scene.destroy(&o);
            return &o;
        }
        o.setTag("bullet");
        o.setLayer(engine::Layers::kIgnoreRaycast);
        auto* body = o.addComponent<engine::RigidBody>();
        body->mass = 0.1f;
        body->useGravity = false;
        body->continuousCollision = true;
        body->projectile = projectile;
        body->freezeRotation = true;
        o.addComponent<engine::SphereCollider>()->radius = 0.3f;
        o.addComponent<game::Damage>()->DamageAmount = 0;
        auto* mover = o.addComponent<game::MoverBullet>();
        mover->Speed = 120;
        mover->LifeTime = 4;
        return &o;
    }
};

SceneObject& place(engine::Scene& s, const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
    SceneObject& o = s.create(name, parent);
    o.transform().setPosition(at);
    return o;
}

// `player` null: the enemies take "Player" themselves.
SceneObject& barrel(engine::Scene& s, SceneObject& on, const Vec3& local, SceneObject* player) {
    SceneObject& b = s.create("Muzzle", &on);
    b.transform().setLocalPosition(local);
    auto* gun = b.addComponent<game::ShootBullet>();
    gun->bullet = {"shot"};
    gun->player = player;
    return b;
}

// Trucks on concentric loops 90..195 out from `centre`, at least 14 apart along a loop (more than the 10
// each keeps clear ahead, plus a truck's length), so that all of them drive.
void addTrucks(engine::Scene& s, int count, const Vec3& centre = Vec3(0), SceneObject* player = nullptr) {
    int made = 0;
    for (float r = 90; r <= 195 && made < count; r += 6) {
        SceneObject& routeObj = s.create("Route");
        auto* route = routeObj.addComponent<game::PatrolRoute>();
        constexpr int kPoints = 24;
        for (int i = 0; i < kPoints; ++i) {
            const float a = 2 * kPi * float(i) / kPoints;
            SceneObject& p = place(s, "P", centre + Vec3(r * std::cos(a), 0, r * std::sin(a)), &routeObj);
            route->patrolPoints.emplace_back(p.addComponent<game::PatrolPoint>());
        }
        const int onLoop = std::min(count - made, int(2 * kPi * r / 14));
        for (int i = 0; i < onLoop; ++i, ++made) {
            const float a = 2 * kPi * (float(i) + 0.5f) / float(onLoop);
            SceneObject& t = place(s, "Truck", centre + Vec3(r * std::cos(a), 0, r * std::sin(a)));
            t.transform().lookAt(t.transform().position() + Vec3(-std::sin(a), 0, std::cos(a)));
            auto* body = t.addComponent<engine::RigidBody>();
            body->isKinematic = true;
            auto* box = t.addComponent<engine::BoxCollider>();
            box->center = Vec3(0, 1.5f, 0);
            box->size = Vec3(2.4f, 2.6f, 7.4f);
            t.addComponent<game::DamageControl>();
            t.addComponent<game::TruckDestroyer>();
            auto* drive = t.addComponent<game::TruckBehaviours>();
            drive->patrolRoute = route;
            drive->moveSpeed = 8;
            drive->patrolPointRadius = 2;
            drive->angularSpeed = 1.5f;
            drive->player = player;
            SceneObject& turret = s.create("Turret", &t);
            turret.transform().setLocalPosition(Vec3(0, 2.8f, 0.6f));
            turret.addComponent<game::RotateTurret>()->player = player;
            barrel(s, turret, Vec3(0, 0.5f, 2), player);
        }
    }
}

// Guns spread evenly over the lower half of a sphere 120 around the helicopter, so that each one's
// view runs straight in to it past the others.
void addGuns(engine::Scene& s, int count, const Vec3& heli, SceneObject* player = nullptr) {
    const float golden = kPi * (3 - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        const float down = 0.15f + 0.8f * (float(i) + 0.5f) / float(count);  // sine of the depression
        const float across = std::sqrt(1 - down * down);
        const float a = golden * float(i);
        const Vec3 at = heli + Vec3(across * std::cos(a), -down, across * std::sin(a)) * 120.0f;
        SceneObject& g = place(s, "AA Gun", at);
        auto* box = g.addComponent<engine::BoxCollider>();
        box->center = Vec3(0, 1.4f, 0);
        box->size = Vec3(4.2f, 2.8f, 4.2f);
        g.addComponent<game::DamageControl>();
        g.addComponent<game::AntiAirGunDestroyer>();
        SceneObject& body = place(s, "Body", at + Vec3(0, 0.8f, 0), &g);
        SceneObject& turret = place(s, "Barrel", body.transform().position() + Vec3(0, 1.5f, 0), &body);
        auto* aim = g.addComponent<game::AntiAirGunControl>();
        aim->gunBody = &body;
        aim->gunTurret = &turret;
        aim->shootableDistance = 250;
        aim->player = player;
        barrel(s, turret, Vec3(0.35f, 0, 3.6f), player);
        barrel(s, turret, Vec3(-0.35f, 0, 3.6f), player);
    }
}

// Soldiers inside 55 out from `centre` (within 80 of the helicopter 50 up), on a grid 2.5 apart, looking
// up at it over each other's heads.
void addSoldiers(engine::Scene& s, int count, const Vec3& centre = Vec3(0), SceneObject* player = nullptr) {
    // As far apart as the disc allows, never closer than 2.5.
    const float step = std::max(2.5f, std::sqrt(kPi * 55 * 55 / float(std::max(1, count))));
    int made = 0;
    for (float x = -55; x <= 55 && made < count; x += step)
        for (float z = -55; z <= 55 && made < count; z += step) {
            if (std::hypot(x, z) > 55) continue;
            SceneObject& o = place(s, "Soldier", centre + Vec3(x, 0, z));
            auto* capsule = o.addComponent<engine::CapsuleCollider>();
            capsule->center = Vec3(0, 0.9f, 0);
            capsule->radius = 0.4f;
            capsule->height = 1.8f;
            o.addComponent<game::DamageControl>();
            o.addComponent<game::SoldierDestroyer>();
            SceneObject& muzzle = s.create("Muzzle", &o);
            muzzle.transform().setLocalPosition(Vec3(0.3f, 1.45f, 0.7f));
            auto* b = o.addComponent<game::SoldierBehaviour>();
            b->bullet = {"shot"};
            b->shootPos = &muzzle;
            b->player = player;
            ++made;
        }
}

// A hovering helicopter: "Player" on the "Player" layer, with a collider the view rays meet.
SceneObject& helicopter(engine::Scene& s, const Vec3& at) {
    SceneObject& heli = place(s, "Player", at);
    heli.setTag("Player");
    heli.setLayer(engine::Layers::find("Player"));
    heli.addComponent<engine::SphereCollider>()->radius = 3;
    return heli;
}

void GroundEnemiesAtWork(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::Random::seed(1);
    const int enemies = int(state.range(0));
    engine::Engine eng;
    ShotTemplate shots;
    // shots: 0 none, 1 as the game has them, 2 as projectile bodies that fly alone (never meeting each
    // other), to show what the shots' crowding in the simulation near the helicopter costs.
    shots.live = state.range(1) != 0;
    shots.projectile = state.range(1) == 2;
    engine::Scene& s = eng.scene();
    s.setTemplateSource(&shots);
    SceneObject& heli = helicopter(s, Vec3(0, 50, 0));
    addTrucks(s, enemies / 4);
    addSoldiers(s, enemies / 4);
    addGuns(s, enemies - 2 * (enemies / 4), heli.transform().position());
    for (int i = 0; i < 180; ++i) eng.frame(1.0f / 60);  // creation, first bursts, rests and walks
    long frames = 0, shotsAlive = 0;
    for (auto _ : state) {
        eng.frame(1.0f / 60);
        ++frames;
    }
    state.counters["us/enemy"] = benchmark::Counter(
        double(frames) * double(enemies), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    shotsAlive = long(s.findObjectsOfType<game::Damage>().size());
    state.counters["shots alive"] = double(shotsAlive);
    s.setTemplateSource(nullptr);
}
// Ten seconds of game time at the small sizes, half a second at the largest; with the shots as the game
// has them (1), without them (0), and as projectile bodies (2).
const bool registered = [] {
    for (int shots : {1, 0, 2})
        for (int enemies : {45, 450, 4500})
            benchmark::RegisterBenchmark("GroundEnemiesAtWork", GroundEnemiesAtWork)
                ->ArgNames({"enemies", "shots"})
                ->Args({enemies, shots})
                ->Iterations(enemies < 4500 ? 600 : 30)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// The same battle in cells of 45 enemies, each cell around a helicopter of its own, the cells on a square
// grid 1,000 apart. That is beyond every range: a gun's 250, a truck's 600 (and trucks only wake for their
// own helicopter), and a shot's flight of 480 (120 a second for 4 s), which, aimed in at its own
// helicopter from 74 to 200 away, ends at most about 410 past it. So no cell sees another's shots, and the
// density of enemies and shots is that of one cell at every size: the cost per enemy should stay flat.
// The shots in flight rise and fall with the bursts and rests, which keep in step over a 3 s beat, and the
// beat's peak grows for the first 12 s. So the measure starts at 12 s and covers whole beats.
using bench::kCellEnemies;
constexpr float kCellSpacing = 1000;
constexpr int kSteadyAfterFrames = 12 * 60;
constexpr int kBeatFrames = 3 * 60;

void GroundEnemiesInCells(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::Random::seed(1);
    const int enemies = int(state.range(0));
    const int cells = enemies / kCellEnemies;
    engine::Engine eng;
    ShotTemplate shots;
    shots.live = state.range(1) != 0;
    engine::Scene& s = eng.scene();
    s.setTemplateSource(&shots);
    for (int c = 0; c < cells; ++c) {
        const Vec3 centre = bench::cellCentre(c, cells, kCellSpacing);
        SceneObject& heli = helicopter(s, centre + Vec3(0, 50, 0));
        addTrucks(s, kCellEnemies / 4, centre, &heli);
        addSoldiers(s, kCellEnemies / 4, centre, &heli);
        addGuns(s, kCellEnemies - 2 * (kCellEnemies / 4), heli.transform().position(), &heli);
    }
    for (int i = 0; i < kSteadyAfterFrames; ++i) eng.frame(1.0f / 60);
    bench::timeCells(state, eng, enemies, cells, [&] { return s.findObjectsOfType<game::Damage>().size(); });
    s.setTemplateSource(nullptr);
}
// Two beats (6 s of game time) at every size, six at 45, where a frame is short; with the shots as the
// game has them (1) and without them (0).
const bool registeredCells =
    bench::registerCells("GroundEnemiesInCells", GroundEnemiesInCells,
                         [](int enemies) { return (enemies == 45 ? 6 : 2) * kBeatFrames; });

}  // namespace
