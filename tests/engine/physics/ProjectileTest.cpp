// Projectiles: bodies that fly alone, outside the simulation, swept against the world each step. Tiny real
// scenes stepped through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/Frames.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Records the contact and trigger events its object hears, and the first contact point of the last one.
class Ears : public engine::Component {
    ENGINE_COMPONENT(Ears)
  public:
    std::vector<std::string> heard;
    engine::ContactPoint last;
    void onCollisionEnter(const engine::Collision& c) override {
        heard.push_back("enter " + c.other->name());
        if (!c.contacts.empty()) last = c.contacts.front();
    }
    void onCollisionExit(const engine::Collision& c) override { heard.push_back("exit " + c.other->name()); }
    void onTriggerEnter(SceneObject& o) override { heard.push_back("trigger " + o.name()); }
    void onTriggerExit(SceneObject& o) override { heard.push_back("untrigger " + o.name()); }
};
ENGINE_DEFINE_COMPONENT(Ears, t) {}

void expectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class ProjectileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::clearErrors();
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Time::setTimeScale(1);
    }
    SceneObject& box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false) {
        auto& o = scene().create(name);
        o.transform().setPosition(pos);
        auto* b = o.addComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    // A body with a sphere; a projectile unless told otherwise.
    engine::RigidBody* body(const std::string& name, const Vec3& pos, float radius = 0.2f,
                            bool projectile = true) {
        auto& o = scene().create(name);
        o.transform().setPosition(pos);
        o.addComponent<engine::SphereCollider>()->radius = radius;
        auto* b = o.addComponent<engine::RigidBody>();
        b->projectile = projectile;
        b->continuousCollision = true;
        b->useGravity = false;
        b->mass = 0.1f;
        o.addComponent<Ears>();
        return b;
    }
    static Ears& ears(engine::RigidBody* b) { return *b->object().getComponent<Ears>(); }
    static Vec3 at(engine::RigidBody* b) { return b->object().transform().position(); }
    void steps(int n) { rotor_test::stepFrames(engine, n, 0.02f); }
    engine::Scene& scene() { return engine.scene(); }
    engine::Engine engine;
};

// A shot meets a still box, a height field and a body flying at it: it stops at the surface, and both sides
// hear one enter with the point and the normal from the other side towards themselves.
TEST_F(ProjectileTest, StopsAtTheFirstSurfaceWithOneEnterEachSide) {
    struct Case {
        const char* what;
        Vec3 shotVelocity;
        Vec3 stop;    // where the shot's centre ends
        Vec3 point;   // the contact point
        Vec3 normal;  // as the shot hears it
    };
    const Case cases[] = {
        {"still box", Vec3(0, 0, 600), Vec3(0, 0, 29.7f), Vec3(0, 0, 29.9f), Vec3(0, 0, -1)},
        {"height field", Vec3(0, -600, 0), Vec3(0, -9.8f, 0), Vec3(0, -10, 0), Vec3(0, 1, 0)},
        // The body's face starts at z 39.75 and comes at 120 a second: they meet 0.0549 s in, at z 33.16.
        {"body flying at it", Vec3(0, 0, 600), Vec3(0, 0, 32.95f), Vec3(0, 0, 33.16f), Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().clear();
        SceneObject* other = nullptr;
        engine::RigidBody* flyer = nullptr;
        if (std::string(c.what) == "still box") {
            other = &box("Other", Vec3(0, 0, 30), Vec3(10, 10, 0.2f));
        } else if (std::string(c.what) == "height field") {
            other = &scene().create("Other");
            other->transform().setPosition(Vec3(-50, -10, -50));
            other->addComponent<engine::HeightFieldCollider>()->setHeights(11, 11, 10,
                                                                           std::vector<float>(121, 0.0f));
        } else {
            other = &box("Other", Vec3(0, 0, 40), Vec3(2, 2, 0.5f));
            flyer = other->addComponent<engine::RigidBody>();
            flyer->useGravity = false;
        }
        auto* otherEars = other->addComponent<Ears>();
        auto* shot = body("Shot", Vec3(0));
        steps(1);
        shot->setVelocity(c.shotVelocity);
        if (flyer) flyer->setVelocity(Vec3(0, 0, -120));
        for (int i = 0; i < 8 && ears(shot).heard.empty(); ++i) steps(1);
        EXPECT_EQ(ears(shot).heard, std::vector<std::string>{"enter Other"});
        EXPECT_EQ(otherEars->heard, std::vector<std::string>{"enter Shot"});
        expectNear(ears(shot).last.point, c.point, 0.02f);
        expectNear(ears(shot).last.normal, c.normal, 1e-3f);
        expectNear(otherEars->last.normal, -c.normal, 1e-3f);
        expectNear(at(shot), c.stop, 0.02f);
        if (flyer) {
            EXPECT_EQ(flyer->velocity(), Vec3(0, 0, -120));  // never pushed
        }
    }
}

// What the hit did not stop (game code let it fly on) is passed through: in contact while it overlaps,
// then an exit.
TEST_F(ProjectileTest, PassesThroughWhatItWasLeftInAndReportsTheExit) {
    box("Slab", Vec3(0, 0, 10), Vec3(10, 10, 1));
    auto* shot = body("Shot", Vec3(0));
    steps(1);
    shot->setVelocity(Vec3(0, 0, 25));  // half a unit a step
    steps(40);
    EXPECT_EQ(ears(shot).heard, (std::vector<std::string>{"enter Slab", "exit Slab"}));
    EXPECT_GT(at(shot).z, 11.0f);
    EXPECT_NEAR(shot->velocity().z, 25.0f, 1e-4f);
}

// Projectiles never meet each other, and queries do not find them.
TEST_F(ProjectileTest, PassesThroughOtherProjectilesAndIsNotFoundByQueries) {
    auto* a = body("A", Vec3(0, 0, 0), 0.5f);
    auto* b = body("B", Vec3(0, 0, 20), 0.5f);
    steps(1);
    a->setVelocity(Vec3(0, 0, 100));
    b->setVelocity(Vec3(0, 0, -100));
    steps(10);
    EXPECT_TRUE(ears(a).heard.empty());
    EXPECT_TRUE(ears(b).heard.empty());
    EXPECT_NEAR(at(a).z, 20.0f, 1e-3f);
    EXPECT_NEAR(at(b).z, 0.0f, 1e-3f);

    const Vec3 p = at(a);
    EXPECT_FALSE(engine::Physics::raycast(p - Vec3(0, 0, 5), Vec3(0, 0, 1), 10, engine::kAllLayers));
    EXPECT_FALSE(engine::Physics::linecast(p - Vec3(0, 0, 5), p + Vec3(0, 0, 5), engine::kAllLayers));
    EXPECT_TRUE(
        engine::Physics::raycastAll(p - Vec3(0, 0, 5), Vec3(0, 0, 1), 10, engine::kAllLayers).empty());
    EXPECT_TRUE(engine::Physics::overlapSphere(p, 2).empty());
}

// A projectile flies as an ordinary body in empty space does, whatever is asked of it.
TEST_F(ProjectileTest, FliesAsABodyDoesUnderGravityDragForcesAndSpin) {
    struct Case {
        const char* what;
        bool gravity;
        float drag;
        bool freeze;
        void (*push)(engine::RigidBody*, int step);
    };
    const Case cases[] = {
        {"gravity", true, 0, true, [](engine::RigidBody*, int) {}},
        {"drag and a set velocity", false, 0.5f, true,
         [](engine::RigidBody* b, int i) {
             if (i == 0) b->setVelocity(Vec3(3, 40, -7));
         }},
        {"forces of every mode", true, 0, true,
         [](engine::RigidBody* b, int i) {
             b->addForce(Vec3(1, 0, 0));
             if (i == 3) b->addForce(Vec3(0, 0, 2), engine::ForceMode::Impulse);
             if (i == 5) b->addForce(Vec3(0, 5, 0), engine::ForceMode::VelocityChange);
             if (i == 7) b->addRelativeForce(Vec3(0, 0, 40), engine::ForceMode::Acceleration);
         }},
        {"spin", false, 0, false,
         [](engine::RigidBody* b, int i) {
             if (i == 0) b->setAngularVelocity(Vec3(0, 2, 1));
             b->addForce(Vec3(0.1f, 0, 0));
         }},
        {"spin frozen", false, 0, true,
         [](engine::RigidBody* b, int i) {
             if (i == 0) b->setAngularVelocity(Vec3(0, 2, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene().clear();
        auto* shot = body("Shot", Vec3(0, 100, 0));
        auto* plain = body("Plain", Vec3(50, 100, 0), 0.2f, /*projectile=*/false);
        for (auto* b : {shot, plain}) {
            b->useGravity = c.gravity;
            b->drag = c.drag;
            b->freezeRotation = c.freeze;
        }
        steps(1);
        for (int i = 0; i < 30; ++i) {
            c.push(shot, i);
            c.push(plain, i);
            steps(1);
        }
        expectNear(at(shot) - Vec3(0, 100, 0), at(plain) - Vec3(50, 100, 0), 1e-3f);
        expectNear(shot->velocity(), plain->velocity(), 1e-3f);
        const engine::Quat qs = shot->object().transform().rotation(),
                           qp = plain->object().transform().rotation();
        EXPECT_NEAR(std::abs(glm::dot(qs, qp)), 1.0f, 1e-4f);
        if (c.freeze) {
            EXPECT_EQ(qs, engine::Quat(1, 0, 0, 0));
        }
    }
    // Moved by game code, it flies on from where it was put.
    auto* shot = body("Moved", Vec3(0));
    steps(1);
    shot->setVelocity(Vec3(10, 0, 0));
    steps(1);
    shot->object().transform().setPosition(Vec3(0, 5, 0));
    steps(1);
    expectNear(at(shot), Vec3(0.2f, 5, 0), 1e-4f);
}

// Pairs told to ignore each other and layers that ignore each other let the shot through unheard.
TEST_F(ProjectileTest, IgnoredPairsAndLayersAreFlownThrough) {
    const int ignore = engine::Layers::index("Ignore Raycast");
    for (const char* what : {"ignored pair", "ignored layers"}) {
        SCOPED_TRACE(what);
        scene().clear();
        auto& wall = box("Wall", Vec3(0, 0, 10), Vec3(10, 10, 0.5f));
        auto* shot = body("Shot", Vec3(0));
        if (std::string(what) == "ignored pair") {
            engine::Physics::ignoreCollision(shot->object().getComponent<engine::Collider>(),
                                             wall.getComponent<engine::Collider>());
        } else {
            wall.setLayer(ignore);
            shot->object().setLayer(ignore);
            engine::Physics::ignoreLayerCollision(ignore, ignore);
        }
        steps(1);
        shot->setVelocity(Vec3(0, 0, 300));
        steps(10);
        engine::Physics::ignoreLayerCollision(ignore, ignore, false);
        EXPECT_TRUE(ears(shot).heard.empty());
        EXPECT_NEAR(at(shot).z, 60.0f, 1e-3f);
    }
}

// A thin trigger crossed within one step, and a deep one flown into and out of slowly: each reports one
// enter and one exit on both sides.
TEST_F(ProjectileTest, TriggersOnThePathReportEnterAndExit) {
    struct Case {
        const char* what;
        float depth, speed;
    };
    for (const Case& c : {Case{"thin, crossed in a step", 0.1f, 600}, Case{"deep, flown through", 8, 50}}) {
        SCOPED_TRACE(c.what);
        scene().clear();
        auto& zone = box("Zone", Vec3(0, 0, 10), Vec3(10, 10, c.depth), true);
        auto* zoneEars = zone.addComponent<Ears>();
        auto* shot = body("Shot", Vec3(0));
        steps(1);
        shot->setVelocity(Vec3(0, 0, c.speed));
        int inside = 0;
        for (int i = 0; i < 60; ++i) {
            steps(1);
            if (zoneEars->heard.size() == 1) ++inside;
        }
        EXPECT_EQ(zoneEars->heard, (std::vector<std::string>{"trigger Shot", "untrigger Shot"}));
        EXPECT_EQ(ears(shot).heard, (std::vector<std::string>{"trigger Zone", "untrigger Zone"}));
        if (c.depth > 1) {
            EXPECT_GE(inside, 8);  // 8.4 units at one a step
        }
        EXPECT_NEAR(shot->velocity().z, c.speed, 1e-3f);
    }
}

}  // namespace
