// Ground enemies at work around a hovering helicopter, headless: a third armed trucks driving their
// loops (each with a turning turret and a firing barrel), a third anti-aircraft guns aiming and firing
// from two barrels, a third soldiers aiming, walking and resting. Every enemy is within its range.
// Reports milliseconds per frame and microseconds per enemy, which should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/enemies/ground/AntiAirGunControl.h"
#include "game/enemies/ground/PatrolPoint.h"
#include "game/enemies/ground/PatrolRoute.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShootBullet.h"
#include "game/enemies/ground/SoldierBehaviour.h"
#include "game/enemies/ground/TruckBehaviours.h"
#include "game/weapons/MoverBullet.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

// The enemy shot, as the game's own template has it: a fast body with a small sphere that fizzles on
// the helicopter and bursts on anything else.
class ShotTemplate final : public engine::TemplateSource {
  public:
    bool has(const std::string& name) const override { return name == "shot"; }
    SceneObject* build(engine::Scene& scene, const std::string& name, SceneObject* parent) override {
        SceneObject& o = scene.create(name + "(Clone)", parent);
        o.setTag("bullet");
        o.setLayer(engine::Layers::kIgnoreRaycast);
        auto* body = o.addComponent<engine::RigidBody>();
        body->mass = 0.1f;
        body->useGravity = false;
        body->continuousCollision = true;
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

SceneObject& barrel(engine::Scene& s, SceneObject& on, const Vec3& local) {
    SceneObject& b = s.create("Muzzle", &on);
    b.transform().setLocalPosition(local);
    auto* gun = b.addComponent<game::ShootBullet>();
    gun->bullet = {"shot"};
    return b;
}

// Trucks on concentric loops 100..190 out, two levels, at least 11 apart along a loop.
void addTrucks(engine::Scene& s, int count) {
    int made = 0;
    for (int level = 0; made < count; ++level)
        for (float r = 100; r <= 190 && made < count; r += 6) {
            const float y = 20.0f * float(level);
            SceneObject& routeObj = s.create("Route");
            auto* route = routeObj.addComponent<game::PatrolRoute>();
            constexpr int kPoints = 24;
            for (int i = 0; i < kPoints; ++i) {
                const float a = 2 * kPi * float(i) / kPoints;
                SceneObject& p = place(s, "P", Vec3(r * std::cos(a), y, r * std::sin(a)), &routeObj);
                route->patrolPoints.emplace_back(p.addComponent<game::PatrolPoint>());
            }
            const int onLoop = std::min(count - made, int(2 * kPi * r / 11));
            for (int i = 0; i < onLoop; ++i, ++made) {
                const float a = 2 * kPi * (float(i) + 0.5f) / float(onLoop);
                SceneObject& t = place(s, "Truck", Vec3(r * std::cos(a), y, r * std::sin(a)));
                t.transform().lookAt(t.transform().position() + Vec3(-std::sin(a), 0, std::cos(a)));
                auto* body = t.addComponent<engine::RigidBody>();
                body->isKinematic = true;
                auto* box = t.addComponent<engine::BoxCollider>();
                box->center = Vec3(0, 1.5f, 0);
                box->size = Vec3(2.4f, 2.6f, 7.4f);
                t.addComponent<game::DamageControl>();
                auto* drive = t.addComponent<game::TruckBehaviours>();
                drive->patrolRoute = route;
                drive->moveSpeed = 8;
                drive->patrolPointRadius = 2;
                drive->angularSpeed = 1.5f;
                SceneObject& turret = s.create("Turret", &t);
                turret.transform().setLocalPosition(Vec3(0, 2.8f, 0.6f));
                turret.addComponent<game::RotateTurret>();
                barrel(s, turret, Vec3(0, 0.5f, 2));
            }
        }
}

// Guns on a grid between 58 and 95 out, on layers 10 apart going down.
void addGuns(engine::Scene& s, int count) {
    int made = 0;
    for (int level = 0; made < count; ++level)
        for (float x = -95; x <= 95 && made < count; x += 7)
            for (float z = -95; z <= 95 && made < count; z += 7) {
                const float r = std::hypot(x, z);
                if (r < 58 || r > 95) continue;
                SceneObject& g = place(s, "AA Gun", Vec3(x, -10.0f * float(level), z));
                auto* box = g.addComponent<engine::BoxCollider>();
                box->center = Vec3(0, 1.4f, 0);
                box->size = Vec3(4.2f, 2.8f, 4.2f);
                g.addComponent<game::DamageControl>();
                SceneObject& body = place(s, "Body", g.transform().position() + Vec3(0, 0.8f, 0), &g);
                SceneObject& turret =
                    place(s, "Barrel", body.transform().position() + Vec3(0, 1.5f, 0), &body);
                auto* aim = g.addComponent<game::AntiAirGunControl>();
                aim->gunBody = &body;
                aim->gunTurret = &turret;
                aim->shootableDistance = 250;
                barrel(s, turret, Vec3(0.35f, 0, 3.6f));
                barrel(s, turret, Vec3(-0.35f, 0, 3.6f));
                ++made;
            }
}

// Soldiers inside 55 out (within 80 of the helicopter 50 up), on a grid 2.5 apart.
void addSoldiers(engine::Scene& s, int count) {
    int made = 0;
    for (int level = 0; made < count; ++level)
        for (float x = -55; x <= 55 && made < count; x += 2.5f)
            for (float z = -55; z <= 55 && made < count; z += 2.5f) {
                if (std::hypot(x, z) > 55) continue;
                SceneObject& o = place(s, "Soldier", Vec3(x, 3.0f * float(level), z));
                auto* capsule = o.addComponent<engine::CapsuleCollider>();
                capsule->center = Vec3(0, 0.9f, 0);
                capsule->radius = 0.4f;
                capsule->height = 1.8f;
                o.addComponent<game::DamageControl>();
                SceneObject& muzzle = s.create("Muzzle", &o);
                muzzle.transform().setLocalPosition(Vec3(0.3f, 1.45f, 0.7f));
                auto* b = o.addComponent<game::SoldierBehaviour>();
                b->bullet = {"shot"};
                b->shootPos = &muzzle;
                ++made;
            }
}

void GroundEnemiesAtWork(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::Random::seed(1);
    const int enemies = int(state.range(0));
    engine::Engine eng;
    ShotTemplate shots;
    engine::Scene& s = eng.scene();
    s.setTemplateSource(&shots);
    SceneObject& heli = place(s, "Player", Vec3(0, 50, 0));
    heli.setTag("Player");
    heli.setLayer(engine::Layers::find("Player"));
    heli.addComponent<engine::SphereCollider>()->radius = 3;
    addTrucks(s, enemies / 3);
    addGuns(s, enemies / 3);
    addSoldiers(s, enemies - 2 * (enemies / 3));
    for (int i = 0; i < 240; ++i) eng.frame(1.0f / 60);  // creation, first bursts and walks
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
// Ten seconds of game time at the small sizes, two at the largest.
BENCHMARK(GroundEnemiesAtWork)->Arg(45)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(GroundEnemiesAtWork)->Arg(450)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(GroundEnemiesAtWork)->Arg(4500)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
