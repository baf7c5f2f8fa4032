// Rigid bodies, colliders, events and queries on tiny real scenes stepped through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/BulletInternal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/Frames.h"

namespace {

using engine::Vec3;

// Records the contact and trigger events its object hears.
class Ears : public engine::Component {
    ENGINE_COMPONENT(Ears)
  public:
    std::vector<std::string> heard;
    void onCollisionEnter(const engine::Collision& c) override {
        heard.push_back("enter " + c.other->name());
    }
    void onCollisionExit(const engine::Collision& c) override { heard.push_back("exit " + c.other->name()); }
    void onTriggerEnter(engine::SceneObject& o) override { heard.push_back("trigger " + o.name()); }
    void onTriggerExit(engine::SceneObject& o) override { heard.push_back("untrigger " + o.name()); }
    int count(const std::string& what) const { return int(std::count(heard.begin(), heard.end(), what)); }
};
ENGINE_DEFINE_COMPONENT(Ears, t) {}

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::clearErrors();
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Time::setTimeScale(1);
    }
    engine::SceneObject& box(const std::string& name, const Vec3& pos, const Vec3& size,
                             bool trigger = false) {
        auto& o = engine.scene().create(name);
        o.transform().setPosition(pos);
        auto* b = o.addComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    engine::RigidBody* ball(engine::SceneObject& o, float radius = 0.5f) {
        o.addComponent<engine::SphereCollider>()->radius = radius;
        return o.addComponent<engine::RigidBody>();
    }
    void steps(int n) { rotor_test::stepFrames(engine, n, 0.02f); }
    engine::Engine engine;
};

TEST_F(PhysicsTest, ForcesFollowTheirModesAndGravityCanBeSwitchedOff) {
    auto& o = engine.scene().create("Body");
    auto* body = ball(o);
    body->useGravity = false;
    body->mass = 2;
    steps(1);
    body->addForce(Vec3(10, 0, 0));  // continuous: F / m over one step
    steps(1);
    EXPECT_NEAR(body->velocity().x, 10.0f / 2 * 0.02f, 1e-5f);
    body->addForce(Vec3(0, 4, 0), engine::ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().y, 2.0f, 1e-5f);
    body->addForce(Vec3(0, 0, 3), engine::ForceMode::VelocityChange);
    EXPECT_NEAR(body->velocity().z, 3.0f, 1e-5f);
    steps(1);  // the continuous force acted once only
    EXPECT_NEAR(body->velocity().x, 0.1f, 1e-5f);

    auto& f = engine.scene().create("Faller");
    auto* falling = ball(f);
    f.transform().setPosition(Vec3(20, 100, 0));
    steps(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.05f);
    EXPECT_LT(f.transform().position().y, 96.0f);
}

TEST_F(PhysicsTest, NoStepAtTimeScaleZero) {
    auto& o = engine.scene().create("Body");
    ball(o);
    o.transform().setPosition(Vec3(0, 50, 0));
    steps(1);
    engine::Time::setTimeScale(0);
    const Vec3 before = o.transform().position();
    steps(10);
    EXPECT_EQ(o.transform().position(), before);
}

TEST_F(PhysicsTest, ContactsReportEnterOnceThenExitWithTheOtherObject) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto& o = engine.scene().create("Ball");
    o.transform().setPosition(Vec3(0, 1.5f, 0));
    auto* body = ball(o);
    auto* ears = o.addComponent<Ears>();
    auto* groundEars = engine.scene().find("Ground")->addComponent<Ears>();
    steps(60);
    EXPECT_EQ(ears->count("enter Ground"), 1);
    EXPECT_EQ(groundEars->count("enter Ball"), 1);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f);  // resting on the ground
    body->useGravity = false;
    body->setVelocity(Vec3(0, 5, 0));
    steps(20);
    EXPECT_EQ(ears->count("exit Ground"), 1);
}

// Events go out in the order the colliders joined the world, not by their addresses: here the later ball
// is made to reuse the memory of a removed collider made before the first, so it sits lower in memory.
TEST_F(PhysicsTest, SimultaneousContactsAreReportedInTheOrderTheCollidersCameNotByAddress) {
    auto& floor = box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto* ears = floor.addComponent<Ears>();
    auto& spare = engine.scene().create("Spare");
    spare.addComponent<engine::SphereCollider>();
    auto& first = engine.scene().create("First");
    ball(first)->useGravity = false;
    first.transform().setPosition(Vec3(-3, 10, 0));
    engine.scene().destroy(&spare);
    steps(1);  // the spare is freed; the next collider of its size takes its memory
    auto& second = engine.scene().create("Second");
    ball(second)->useGravity = false;
    second.transform().setPosition(Vec3(3, 10, 0));
    steps(1);
    first.transform().setPosition(Vec3(-3, 0.45f, 0));
    second.transform().setPosition(Vec3(3, 0.45f, 0));
    steps(1);
    EXPECT_EQ(ears->heard, (std::vector<std::string>{"enter First", "enter Second"}));
}

TEST_F(PhysicsTest, TriggersReportBothSidesAndDoNotPush) {
    box("Water", Vec3(0, 0, 0), Vec3(10, 2, 10), true);
    auto* water = engine.scene().find("Water")->addComponent<Ears>();
    auto& o = engine.scene().create("Rock");
    o.transform().setPosition(Vec3(0, 4, 0));
    ball(o);
    auto* ears = o.addComponent<Ears>();
    steps(80);
    EXPECT_EQ(water->count("trigger Rock"), 1);
    EXPECT_EQ(ears->count("trigger Water"), 1);
    EXPECT_LT(o.transform().position().y, -2.0f);  // fell through
    EXPECT_EQ(water->count("untrigger Rock"), 1);
}

TEST_F(PhysicsTest, FastBodiesDoNotPassThroughThinWalls) {
    box("Wall", Vec3(0, 0, 30), Vec3(10, 10, 0.2f));
    auto& o = engine.scene().create("bullet_normal(Clone)");
    auto* body = ball(o, 0.1f);
    body->useGravity = false;
    body->continuousCollision = true;
    auto* ears = o.addComponent<Ears>();
    steps(1);
    body->setVelocity(Vec3(0, 0, 600));  // 12 units a step
    steps(10);
    EXPECT_EQ(ears->count("enter Wall"), 1);
    EXPECT_LT(o.transform().position().z, 30.0f);
}

// Fast bodies against each other: one behind the other in a lane both keep flying (the follower ends the
// step where the leader started it, which is no hit); two meeting head on still hit.
TEST_F(PhysicsTest, FastBodiesSweepAgainstEachOthersMotion) {
    struct Case {
        const char* what;
        float secondStartZ, secondSpeed;
        bool meet;
    };
    for (const Case& c : {Case{"same lane, 2 apart", 2, 120, false}, Case{"head on", 30, -120, true}}) {
        SCOPED_TRACE(c.what);
        engine.scene().clear();
        auto fast = [&](const std::string& name, float z) {
            auto& o = engine.scene().create(name);
            o.transform().setPosition(Vec3(0, 0, z));
            auto* b = ball(o, 0.1f);
            b->useGravity = false;
            b->continuousCollision = true;
            return b;
        };
        auto* first = fast("First", 0);
        auto* second = fast("Second", c.secondStartZ);
        auto* ears = first->object().addComponent<Ears>();
        steps(1);
        first->setVelocity(Vec3(0, 0, 120));  // 2.4 units a step
        second->setVelocity(Vec3(0, 0, c.secondSpeed));
        steps(10);
        EXPECT_EQ(ears->count("enter Second"), c.meet ? 1 : 0);
        if (!c.meet) {
            EXPECT_NEAR(first->object().transform().position().z, 24.0f, 0.5f);
            EXPECT_NEAR(second->object().transform().position().z, 26.0f, 0.5f);
            EXPECT_NEAR(second->velocity().z, 120.0f, 1.0f);
        }
    }
}

TEST_F(PhysicsTest, ChildCollidersAreReportedByTheirOwnObject) {
    auto& enemy = engine.scene().create("Enemy");
    enemy.transform().setPosition(Vec3(0, 10, 20));
    auto* body = enemy.addComponent<engine::RigidBody>();
    body->useGravity = false;
    auto& hull = engine.scene().create("HelicopterEnemy", &enemy);
    hull.addComponent<engine::BoxCollider>()->size = Vec3(2, 2, 2);
    auto& tail = engine.scene().create("Tail", &enemy);
    tail.transform().setLocalPosition(Vec3(0, 0, 4));
    tail.addComponent<engine::BoxCollider>()->size = Vec3(1, 1, 2);
    steps(1);

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast(Vec3(0, 10, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, &hull);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
    ASSERT_TRUE(engine::Physics::raycast(Vec3(0, 10, 40), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.object, &tail);
    auto all = engine::Physics::raycastAll(Vec3(0, 10, 0), Vec3(0, 0, 1), 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, &hull);
    EXPECT_EQ(all[1].object, &tail);

    // A shot that hits the hull hears the hull's name; the hull's body object hears it too.
    auto* bodyEars = enemy.addComponent<Ears>();
    auto& shot = engine.scene().create("Shot");
    shot.transform().setPosition(Vec3(0, 10, 15));
    auto* sb = ball(shot, 0.2f);
    sb->useGravity = false;
    auto* shotEars = shot.addComponent<Ears>();
    steps(1);
    sb->setVelocity(Vec3(0, 0, 50));
    steps(10);
    EXPECT_EQ(shotEars->count("enter HelicopterEnemy"), 1);
    EXPECT_EQ(bodyEars->count("enter Shot"), 1);
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedThisFrameAndHonourLayers) {
    auto& target = box("Target", Vec3(0, 0, 10), Vec3(2, 2, 2));
    auto& ghost = box("Ghost", Vec3(0, 0, 5), Vec3(2, 2, 2));
    ghost.setLayer(engine::Layers::index("Ignore Raycast"));
    steps(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.object, &target);  // default casts skip "Ignore Raycast"
    EXPECT_EQ(engine::Physics::raycastAll(Vec3(0), Vec3(0, 0, 1), 100, engine::kAllLayers).size(), 2u);
    EXPECT_FALSE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1), 100, 1 << 8));  // only "Player"

    target.transform().setPosition(Vec3(50, 0, 10));  // moved by game code, no step since
    EXPECT_FALSE(engine::Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
    EXPECT_TRUE(engine::Physics::linecast(Vec3(50, 0, 0), Vec3(50, 0, 20)));

    auto near = engine::Physics::overlapSphere(Vec3(50, 0, 11.5f), 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), &target);
    EXPECT_TRUE(engine::Physics::overlapSphere(Vec3(50, 0, 14), 1.0f).empty());
}

// The nearest-hit query (and the one that leaves out a holder and its box) against the full list of hits,
// over a crowded field of boxes (some triggers, some that default casts skip) half of which hang under
// holders that turn and move between the casts.
TEST_F(PhysicsTest, NearestHitsInACrowdMatchTheFullListAndFollowMovedHolders) {
    std::vector<engine::SceneObject*> holders;
    const int ignore = engine::Layers::index("Ignore Raycast");
    for (int i = 0; i < 300; ++i) {
        const Vec3 at(float(i % 10) * 4, float(i / 100) * 4, float(i / 10 % 10) * 4);
        auto& o = box("Box " + std::to_string(i), at, Vec3(1.5f), i % 7 == 0);
        if (i % 5 == 0) o.setLayer(ignore);
        if (i % 2 == 0) {
            auto& h = engine.scene().create("Holder " + std::to_string(i));
            h.transform().setPosition(at);
            o.setParent(&h);
            holders.push_back(&h);
        }
    }
    steps(1);
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int k = 0; k < 150; ++k) {
            const Vec3 from(next() * 40 - 2, next() * 12 - 2, -5);
            const Vec3 dir = glm::normalize(Vec3(next() - 0.5f, next() - 0.5f, 1));
            auto all = engine::Physics::raycastAll(from, dir, 80);
            engine::RaycastHit hit;
            const bool got = engine::Physics::raycast(from, dir, hit, 80);
            ASSERT_EQ(got, !all.empty());
            EXPECT_EQ(engine::Physics::linecast(from, from + dir * 80.0f), got);
            if (got) {
                EXPECT_EQ(hit.collider, all.front().collider);
                EXPECT_NEAR(hit.distance, all.front().distance, 1e-3f);
            }
            // Cast past a holder, from in front of its box and from inside it: the first of the full list
            // that is not its box.
            const engine::SceneObject& self = *holders[std::size_t(k) % holders.size()];
            for (const float back : {3.0f, 0.0f}) {
                const Vec3 start = self.transform().position() - dir * back;
                const auto list = engine::Physics::raycastAll(start, dir, 80);
                const engine::RaycastHit* first = nullptr;
                for (const auto& h : list)
                    if (!first && !self.isAncestorOf(*h.object)) first = &h;
                engine::RaycastHit past;
                ASSERT_EQ(engine::Physics::raycastPast(self, start, dir, past, 80), first != nullptr);
                if (!first) continue;
                EXPECT_EQ(past.collider, first->collider);
                EXPECT_NEAR(past.distance, first->distance, 1e-3f);
            }
        }
        // Turn and lift every holder: the boxes below them must be hit where they went.
        for (auto* h : holders) {
            h->transform().rotate(Vec3(0, 30, 0));
            h->transform().translate(Vec3(0, 0.5f, 0));
        }
    }
    engine::RaycastHit hit;
    const Vec3 top = holders.back()->transform().position();  // a box of the top row, on no skipped layer
    ASSERT_TRUE(engine::Physics::raycast(top + Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20, engine::kAllLayers));
    EXPECT_NEAR(hit.point.y, top.y + 0.75f, 1e-3f);
}

// The full list of hits holds every box a ray passes through and none it passes by, for short rays (the
// fast-body sweep's kind) as for long ones, among still boxes and boxes on bodies alike. Each box is checked
// on its own by the slab test: shrunk a little, a box the ray crosses must be listed; grown a little, a box
// the ray misses must not be.
TEST_F(PhysicsTest, AFullListOfHitsHoldsEveryBoxTheRayPassesThroughAndNoOther) {
    struct Placed {
        engine::Collider* collider;
        Vec3 centre;
    };
    std::vector<Placed> boxes;
    constexpr float kHalf = 0.75f;
    for (int i = 0; i < 240; ++i) {
        const Vec3 at(float(i % 10) * 3, float(i / 80) * 3, float(i / 10 % 8) * 3);
        auto& o = box("Box " + std::to_string(i), at, Vec3(2 * kHalf));
        if (i % 2 == 0) o.addComponent<engine::RigidBody>()->isKinematic = true;
        boxes.push_back({o.getComponent<engine::Collider>(), at});
    }
    steps(1);
    // Does a segment from `from` along `d` (up to `len`) meet a box of half size `h`?
    auto crosses = [](const Vec3& from, const Vec3& d, float len, const Vec3& c, float h) {
        float t0 = 0, t1 = len;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(d[k]) < 1e-6f) {
                if (std::abs(from[k] - c[k]) > h) return false;
                continue;
            }
            float a = (c[k] - h - from[k]) / d[k], b = (c[k] + h - from[k]) / d[k];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        return t0 <= t1;
    };
    auto inside = [](const Vec3& p, const Vec3& c, float h) {
        return glm::all(glm::lessThan(glm::abs(p - c), Vec3(h)));
    };
    unsigned seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (const float reach : {2.0f, 6.0f, 60.0f}) {
        SCOPED_TRACE(reach);
        for (int k = 0; k < 200; ++k) {
            const Vec3 from(next() * 30 - 2, next() * 9 - 2, next() * 24 - 2);
            const Vec3 dir = glm::normalize(Vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f));
            const auto list = engine::Physics::raycastAll(from, dir, reach, engine::kAllLayers);
            for (const Placed& b : boxes) {
                const bool listed = std::any_of(list.begin(), list.end(), [&](const engine::RaycastHit& h) {
                    return h.collider == b.collider;
                });
                // A ray that starts inside a box does not hit it.
                if (crosses(from, dir, reach, b.centre, kHalf - 0.01f) &&
                    !inside(from, b.centre, kHalf + 0.01f)) {
                    EXPECT_TRUE(listed) << "ray " << k << " passes through " << b.collider->object().name();
                } else if (!crosses(from, dir, reach, b.centre, kHalf + 0.01f)) {
                    EXPECT_FALSE(listed) << "ray " << k << " passes by " << b.collider->object().name();
                }
            }
        }
    }
}

// Bullet's own ray test, for comparison: the closest hit and which child of a compound shape it was on.
struct BulletClosest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Nearest hits in a crowd of moving bodies (one or two children each: boxes, capsules, spheres) and still
// capsules and spheres are Bullet's own: the same collider, fraction and normal, for rays in every direction,
// along the axes and all but along them, from inside bodies, and across the front ends of their boxes.
TEST_F(PhysicsTest, NearestHitsInACrowdOfShapesAreBulletsOwn) {
    std::vector<engine::SceneObject*> bodies;
    for (int i = 0; i < 64; ++i) {
        const Vec3 at(float(i % 8) * 5, float(i / 32) * 4, float(i / 8 % 4) * 5);
        auto& o = engine.scene().create("Body " + std::to_string(i));
        o.transform().setPosition(at);
        o.transform().setRotation(engine::math::euler(Vec3(0, float(i) * 37, float(i % 3) * 20)));
        if (i % 4 == 3) {  // still ones, no body
            if (i % 8 == 3) {
                auto* c = o.addComponent<engine::CapsuleCollider>();
                c->radius = 0.4f;
                c->height = 1.8f;
                c->direction = i % 3;
            } else {
                o.addComponent<engine::SphereCollider>()->radius = 1.1f;
            }
            continue;
        }
        o.addComponent<engine::RigidBody>()->isKinematic = true;
        auto* b = o.addComponent<engine::BoxCollider>();
        b->center = Vec3(0, 0.8f, 0);
        b->size = Vec3(1.2f, 1.3f, 3.7f);
        if (i % 2 == 0) {
            auto& top = engine.scene().create("Top", &o);
            top.transform().setLocalPosition(Vec3(0, 1.9f, 0.5f));
            if (i % 4 == 0)
                top.addComponent<engine::SphereCollider>()->radius = 0.6f;
            else
                top.addComponent<engine::CapsuleCollider>()->radius = 0.3f;
        }
        bodies.push_back(&o);
    }
    steps(1);
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    ASSERT_NE(world, nullptr);
    unsigned seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    auto check = [&](const Vec3& from, const Vec3& dir, float length) {
        engine::RaycastHit hit;
        const bool got = engine::Physics::raycast(from, dir, hit, length, engine::kAllLayers);
        // The ray's end as the query works it out.
        const btVector3 a = engine::toBt(from), b = engine::toBt(from + dir / glm::length(dir) * length);
        BulletClosest theirs(a, b);
        world->impl().world.rayTest(a, b, theirs);
        ASSERT_EQ(got, theirs.hasHit());
        if (!got) return;
        EXPECT_EQ(hit.collider, engine::colliderOf(theirs.m_collisionObject, theirs.child));
        EXPECT_EQ(hit.distance, float(theirs.m_closestHitFraction) * (b - a).length());
        EXPECT_EQ(hit.normal, engine::fromBt(theirs.m_hitNormalWorld));
    };
    const Vec3 axes[] = {Vec3(1, 0, 0),  Vec3(0, 1, 0),  Vec3(0, 0, 1),
                         Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1)};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int k = 0; k < 200; ++k) {
            SCOPED_TRACE(k);
            const Vec3 from(next() * 44 - 4, next() * 10 - 2, next() * 24 - 4);
            check(from, glm::normalize(Vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f)), 60);
            check(from, axes[k % 6], 30);
            // From the ground plane, all but level: the ray's rise is too small to invert.
            check(Vec3(from.x, 0, from.z), axes[k % 6] + Vec3(0, 1e-41f, 0), 30);
            // Short probes from inside a body, and rays across the front end of its box, in it or just
            // beyond.
            const engine::Transform& t = bodies[std::size_t(k) % bodies.size()]->transform();
            check(t.position() + t.up(), t.forward(), 10);
            const Vec3 edge = t.transformPoint(Vec3(0, 0.8f + next() - 0.5f, 1.8f + 0.1f * next()));
            check(edge - t.right() * 8.0f, t.right(), 16);
        }
        // The bodies drive on and turn.
        for (auto* o : bodies) {
            o->transform().translate(Vec3(0, 0, 0.7f));
            o->transform().rotate(Vec3(0, 25, 0));
        }
        steps(1);
    }
}

// A still collider that game code moves keeps its broadphase box among the still ones (refitted in place
// as it turns or slides, put back anew when it travels); a body resting where it arrives must still be met,
// and so must a sleeping one once it wakes.
TEST_F(PhysicsTest, StillCollidersMovedOntoARestingBodyTouchIt) {
    struct Case {
        const char* name;
        float stride;  // how far the wall goes each frame
        bool asleep;   // the body sleeps until the wall is there
    };
    float x = 0;
    for (const Case& k :
         {Case{"slides", 0.05f, false}, Case{"jumps", 10.0f, false}, Case{"wakes", 10.0f, true}}) {
        SCOPED_TRACE(k.name);
        x += 100;
        auto& o = engine.scene().create("Body");
        o.transform().setPosition(Vec3(x, 0, 0));
        auto* body = ball(o);
        body->useGravity = false;
        auto* ears = o.addComponent<Ears>();
        auto& wall = box("Wall", Vec3(x + 3, 0, 0), Vec3(1));
        steps(1);
        if (k.asleep) body->sleep();
        steps(4);  // at rest, the wall's box (and a sleeping body's) among the still ones
        Vec3 p = wall.transform().position();
        while (p.x > x + 0.99f) {
            p.x = std::max(x + 0.99f, p.x - k.stride);
            wall.transform().setPosition(p);
            steps(1);
        }
        if (k.asleep) {
            ASSERT_TRUE(body->isSleeping());
            body->wakeUp();
        }
        steps(1);
        EXPECT_GE(ears->count("enter Wall"), 1);
        wall.transform().setPosition(Vec3(x + 20, 0, 0));
        steps(2);
        EXPECT_EQ(ears->count("exit Wall"), ears->count("enter Wall"));
    }
}

// Bodies and colliders leave holes in the world's lists and rejoin at the end; the lists still hold
// exactly those in the world, in the order they joined.
TEST_F(PhysicsTest, BodiesAndCollidersStayInJoinOrderThroughManyLeavesAndJoins) {
    std::vector<engine::Collider*> colliders;
    std::vector<engine::RigidBody*> bodies;
    for (int i = 0; i < 60; ++i) {
        auto& o = box("Box " + std::to_string(i), Vec3(float(i) * 3, 0, 0), Vec3(1));
        colliders.push_back(o.getComponent<engine::Collider>());
        if (i % 3 == 0) {
            bodies.push_back(o.addComponent<engine::RigidBody>());
            bodies.back()->useGravity = false;
        }
    }
    steps(1);
    auto expectListed = [&] {
        auto& I = engine.scene().physics().impl();
        std::vector<engine::Collider*> c;
        for (engine::Collider* x : I.colliders) c.push_back(x);
        std::vector<engine::RigidBody*> b;
        for (engine::RigidBody* x : I.bodies) b.push_back(x);
        EXPECT_EQ(c, colliders);
        EXPECT_EQ(b, bodies);
        EXPECT_EQ(I.colliders.size(), colliders.size());
        EXPECT_EQ(I.bodies.size(), bodies.size());
    };
    // Switched off: each leaves its place; switched back on: it joins last.
    auto toggle = [](auto& list, std::size_t i, bool rejoin) {
        auto* x = list[i];
        x->setEnabled(false);
        list.erase(list.begin() + long(i));
        if (!rejoin) return;
        x->setEnabled(true);
        list.push_back(x);
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < colliders.size(); i += 2) toggle(colliders, i, round % 2 == 1);
        for (std::size_t i = 1; i < bodies.size(); i += 2) toggle(bodies, i, round % 2 == 1);
        expectListed();
        steps(1);
        expectListed();
    }
    while (!colliders.empty()) toggle(colliders, 0, false);
    while (!bodies.empty()) toggle(bodies, bodies.size() - 1, false);
    expectListed();
}

TEST_F(PhysicsTest, IgnoredPairsNeverTouch) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto& o = engine.scene().create("Ball");
    o.transform().setPosition(Vec3(0, 2, 0));
    ball(o);
    auto* ears = o.addComponent<Ears>();
    steps(1);
    engine::Physics::ignoreCollision(o.getComponent<engine::Collider>(),
                                     engine.scene().find("Ground")->getComponent<engine::Collider>());
    steps(60);
    EXPECT_TRUE(ears->heard.empty());
    EXPECT_LT(o.transform().position().y, -1.0f);
}

TEST_F(PhysicsTest, HeightFieldsStandWhereTheirSamplesSay) {
    auto& t = engine.scene().create("Terrain");
    t.transform().setPosition(Vec3(-50, 0, -50));
    auto* hf = t.addComponent<engine::HeightFieldCollider>();
    std::vector<float> h(11 * 11);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c) h[std::size_t(r * 11 + c)] = float(c);  // rises towards +x
    hf->setHeights(11, 11, 10, h);
    steps(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast(Vec3(0, 100, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);  // x = 0 is 50 units, five samples, in
    EXPECT_EQ(hit.object, &t);
    ASSERT_TRUE(engine::Physics::raycast(Vec3(-45, 100, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hf->heightAt(55, 0), 5.5f, 1e-4f);
}

TEST_F(PhysicsTest, ExplosionsPushAwayWithinTheirRadiusOnly) {
    auto& nearObj = engine.scene().create("Near");
    nearObj.transform().setPosition(Vec3(2, 0, 0));
    auto* nearBody = ball(nearObj);
    auto& farObj = engine.scene().create("Far");
    farObj.transform().setPosition(Vec3(20, 0, 0));
    auto* farBody = ball(farObj);
    for (auto* b : {nearBody, farBody}) b->useGravity = false;
    steps(1);
    for (auto* b : {nearBody, farBody}) b->addExplosionForce(100, Vec3(0), 10, 0, engine::ForceMode::Impulse);
    EXPECT_NEAR(nearBody->velocity().x, 80.0f, 1e-3f);  // 100 * (1 - 2 / 10)
    EXPECT_EQ(farBody->velocity(), Vec3(0));
}

TEST_F(PhysicsTest, RemovedAndSwitchedOffCollidersLeaveTheWorld) {
    auto& wall = box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1));
    steps(1);
    EXPECT_TRUE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1)));
    wall.setActive(false);
    EXPECT_FALSE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1)));
    wall.setActive(true);
    EXPECT_TRUE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1)));
    engine.scene().destroy(&wall);
    steps(1);
    EXPECT_FALSE(engine::Physics::raycast(Vec3(0), Vec3(0, 0, 1)));
}

}  // namespace
