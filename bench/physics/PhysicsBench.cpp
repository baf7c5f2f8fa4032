// Physics steps of a busy battle: a height-field map, a few hundred static props, enemies with
// compound bodies, and a stream of fast projectiles with swept tests. Reports steps per second and how
// a step's cost grows with the number of projectiles in flight.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Vec3;

void buildMap(engine::Scene& s) {
    auto& t = s.create("Terrain");
    t.transform().setPosition(Vec3(-500, 0, -500));
    const int n = 129;
    std::vector<float> h(std::size_t(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) h[std::size_t(r * n + c)] = 8 * std::sin(r * 0.2f) * std::cos(c * 0.15f);
    t.addComponent<engine::HeightFieldCollider>()->setHeights(n, n, 1000.0f / (n - 1), h);
    for (int i = 0; i < 300; ++i) {
        auto& b = s.create("Building");
        b.transform().setPosition(Vec3(float(i % 20) * 40 - 400, 10, float(i / 20) * 40 - 300));
        b.addComponent<engine::BoxCollider>()->size = Vec3(12, 20, 12);
    }
    for (int i = 0; i < 40; ++i) {
        auto& e = s.create("Enemy");
        e.transform().setPosition(Vec3(float(i % 8) * 60 - 240, 60, float(i / 8) * 60 + 100));
        auto* body = e.addComponent<engine::RigidBody>();
        body->useGravity = false;
        auto& hull = s.create("HelicopterEnemy", &e);
        hull.addComponent<engine::BoxCollider>()->size = Vec3(3, 3, 8);
        auto& tail = s.create("Tail", &e);
        tail.transform().setLocalPosition(Vec3(0, 0, -6));
        tail.addComponent<engine::BoxCollider>()->size = Vec3(1, 1, 4);
    }
}

void Projectiles(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::Engine engine;
    buildMap(engine.scene());
    std::vector<engine::RigidBody*> shots;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = engine.scene().create("bullet_normal(Clone)");
        o.transform().setPosition(Vec3(float(i % 50) * 4 - 100, 40, float(i / 50) * 4 - 50));
        o.addComponent<engine::SphereCollider>()->radius = 0.2f;
        auto* b = o.addComponent<engine::RigidBody>();
        b->mass = 0.05f;
        b->continuousCollision = true;
        shots.push_back(b);
    }
    engine.frame(0.02f);
    int step = 0;
    for (auto _ : state) {
        // Keep the projectiles in flight: every one is relaunched every 50 steps.
        if (step++ % 50 == 0)
            for (std::size_t i = 0; i < shots.size(); ++i) {
                shots[i]->transform().setPosition(Vec3(float(i % 50) * 4 - 100, 40, float(i / 50) * 4 - 50));
                shots[i]->setVelocity(Vec3(0.3f * float(i % 7), -2, 300));
            }
        engine.frame(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Projectiles)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void Raycasts(benchmark::State& state) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::Engine engine;
    buildMap(engine.scene());
    engine.frame(0.02f);
    int i = 0;
    for (auto _ : state) {
        const Vec3 from(float(i % 100) * 8 - 400, 200, float(i / 100 % 100) * 8 - 400);
        benchmark::DoNotOptimize(engine::Physics::raycastAll(from, Vec3(0.1f, -1, 0.3f), 2000));
        ++i;
    }
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Raycasts)->Unit(benchmark::kMicrosecond);

}  // namespace

// The bare library beside the ground enemies' benchmark: `shots` spheres flying in at 120 units/s from
// a shell 120 out towards one point (where the hovering helicopter is), each stepped by Bullet and swept
// with a ray along its step, as our fast-body sweep does; a shot that arrives starts again from the
// shell. With `pass` the shots' filter keeps them out of each other's pairs. Reports microseconds per
// shot: how much of the growth with density comes from the library itself.
void BareBulletConvergingShots(benchmark::State& state) {
    const int shots = int(state.range(0));
    const bool pass = state.range(1) != 0;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, 0, 0));
    world.setForceUpdateAllAabbs(false);
    btSphereShape sphere(0.3f), target(3);
    btCollisionObject heli;
    heli.setCollisionShape(&target);
    world.addCollisionObject(&heli, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    const int shotGroup = 1 << 8;
    const int shotMask = pass ? btBroadphaseProxy::AllFilter & ~shotGroup : btBroadphaseProxy::AllFilter;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btVector3> prev(static_cast<std::size_t>(shots));
    const float golden = 3.14159265f * (3 - std::sqrt(5.0f));
    auto launch = [&](int i, float phase) {
        const float down = 0.15f + 0.8f * (float(i % 997) + 0.5f) / 997.0f;
        const float across = std::sqrt(1 - down * down);
        const float a = golden * float(i);
        const btVector3 dir(across * std::cos(a), -down, across * std::sin(a));
        btRigidBody* b = bodies[std::size_t(i)].get();
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), dir * (3 + 117 * phase)));
        b->setLinearVelocity(-dir * 120);
    };
    for (int i = 0; i < shots; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, &sphere, btVector3(0, 0, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setAngularFactor(0);
        bodies.back()->forceActivationState(DISABLE_DEACTIVATION);
        launch(i, float((i * 7919) % 1000) / 1000.0f);  // spread along their way in
        world.addRigidBody(bodies.back().get(), shotGroup, shotMask);
    }
    struct All : btCollisionWorld::RayResultCallback {
        const btCollisionObject* self = nullptr;
        bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
    };
    for (auto _ : state) {
        for (int i = 0; i < shots; ++i)
            prev[std::size_t(i)] = bodies[std::size_t(i)]->getWorldTransform().getOrigin();
        world.stepSimulation(1.0f / 60, 0, 1.0f / 60);
        for (int i = 0; i < shots; ++i) {
            btRigidBody* b = bodies[std::size_t(i)].get();
            All cb;
            cb.self = b;
            world.rayTest(prev[std::size_t(i)], b->getWorldTransform().getOrigin(), cb);
            if (b->getWorldTransform().getOrigin().length() < 3.3f) {
                launch(i, 1);
                world.updateSingleAabb(b);
            }
        }
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    state.counters["us/shot"] = benchmark::Counter(double(state.iterations()) * double(shots),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BareBulletConvergingShots)
    ->ArgNames({"shots", "pass"})
    ->ArgsProduct({{300, 3000}, {0, 1}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
