// Bullet's own continuous collision beside the game's fast-body sweep: the map of the physics bench's
// Projectiles (a 129 x 129 height field over 1,000 units, 300 still boxes, 40 two-box bodies) built in a
// plain Bullet world, and `shots` spheres of radius 0.2 at 300 units/s with Bullet's swept-sphere
// continuous collision, relaunched every 50 steps of 0.02 s as there. Compare its time per step with
// Projectiles/N of bench_physics: what stock Bullet costs for the same fast bodies.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void BulletContinuousShots(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);

    const int n = 129;
    std::vector<float> h(std::size_t(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) h[std::size_t(r * n + c)] = 8 * std::sin(r * 0.2f) * std::cos(c * 0.15f);
    // Bullet reads the heights in place, so `h` must outlive the shape. A sine times a cosine
    // stays within 1, so the heights keep to the bounds of -8 and 8; as these are symmetric,
    // height 0 lies at the shape's origin.
    btHeightfieldTerrainShape field(n, n, h.data(), 1, -8, 8, 1, PHY_FLOAT, false);
    // 129 samples a side leave 128 gaps: 1,000 / 128 = 7.8125 units each.
    const float cell = 1000.0f / (n - 1);
    field.setLocalScaling(btVector3(cell, 1, cell));
    std::vector<std::unique_ptr<btCollisionObject>> still;
    auto addStill = [&](btCollisionShape* shape, const btVector3& at) {
        still.push_back(std::make_unique<btCollisionObject>());
        still.back()->setCollisionShape(shape);
        still.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(still.back().get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    };
    addStill(&field, btVector3(0, 0, 0));
    btBoxShape building(btVector3(6, 10, 6));
    // Fifteen rows of twenty: box 299 stands at x = 19 * 40 - 400 = 360, z = 14 * 40 - 300 = 260.
    // A half height of 10 centred at 10 puts the foot at 0.
    for (int i = 0; i < 300; ++i)
        addStill(&building, btVector3(float(i % 20) * 40 - 400, 10, float(i / 20) * 40 - 300));

    btBoxShape hull(btVector3(1.5f, 1.5f, 4)), tail(btVector3(0.5f, 0.5f, 2));
    btCompoundShape enemyShape;
    enemyShape.addChildShape(btTransform::getIdentity(), &hull);
    // The sizes are half extents: the tail reaches from -8 to -4 in z and so meets the hull's end
    // at -4.
    enemyShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -6)), &tail);
    btVector3 enemyInertia;
    enemyShape.calculateLocalInertia(1, enemyInertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < 40; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &enemyShape, enemyInertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setWorldTransform(btTransform(
            btQuaternion::getIdentity(), btVector3(float(i % 8) * 60 - 240, 60, float(i / 8) * 60 + 100)));
        world.addRigidBody(bodies.back().get());
        // Must follow addRigidBody, which gives a dynamic body the world's gravity: set earlier,
        // the zero would be overwritten and the bodies would fall.
        bodies.back()->setGravity(btVector3(0, 0, 0));
    }

    const int count = int(state.range(0));
    btSphereShape ball(0.2f);
    btVector3 ballInertia;
    ball.calculateLocalInertia(0.05f, ballInertia);
    std::vector<btRigidBody*> shots;
    for (int i = 0; i < count; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0.05f, nullptr, &ball, ballInertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        // At 300 units/s a shot covers 6 units in a step of 0.02 s, far past this threshold, so
        // its motion is swept.
        b->setCcdMotionThreshold(0.2f);
        b->setCcdSweptSphereRadius(0.2f);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(float(i % 50) * 4 - 100, 40, float(i / 50) * 4 - 50)));
        world.addRigidBody(b);
        shots.push_back(b);
    }
    // With 0 as the substep limit Bullet takes exactly one step of the time given. This one runs
    // before the timing, which keeps the first pass over the newly added objects out of the
    // result.
    world.stepSimulation(0.02f, 0, 0.02f);
    int step = 0;
    for (auto _ : state) {
        if (step++ % 50 == 0)
            for (std::size_t i = 0; i < shots.size(); ++i) {
                btRigidBody* b = shots[i];
                b->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(),
                                btVector3(float(i % 50) * 4 - 100, 40, float(i / 50) * 4 - 50)));
                b->setLinearVelocity(btVector3(0.3f * float(i % 7), -2, 300));
                // A shot that has come to rest may be asleep, and the step does not move a
                // sleeping body.
                b->activate(true);
                world.updateSingleAabb(b);
            }
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    // Declared after the world, the bodies and still objects are destroyed before it, so they are
    // taken out first; otherwise the world would be left holding freed pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : still) world.removeCollisionObject(o.get());
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// The run with 0 shots gives the cost of the map and the 40 bodies alone, the base to subtract
// from the other two.
BENCHMARK(BulletContinuousShots)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
