// Guided missiles on tiny scenes: the seeker's choice, lock loss, steering, speed growth and the
// detonation before the end of life.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/Damage.h"
#include "game/weapons/MoverGuideMissile.h"
#include "game/weapons/MoverMYMissile.h"
#include "tests/game/weapons/WeaponScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class GuidedMissileTest : public weapontest::WeaponScene {
  protected:
    // A player missile at the origin, nose along +z, flying nowhere (no jitter, no speed).
    template <class Mover = game::MoverMYMissile>
    Mover& missile(const std::string& name = "missile") {
        SceneObject& o = scene().create(name);
        auto* m = o.addComponent<Mover>();
        m->Noise = Vec3(0);
        m->Speed = m->SpeedMax = 0;
        return *m;
    }
    SceneObject& candidate(const char* name, const Vec3& pos, const char* tag = "Enemy") {
        SceneObject& o = place(name, pos);
        o.setTag(tag);
        return o;
    }
};

TEST_F(GuidedMissileTest, SeekerWaitsItsFramesThenPicksTheNearestInTheConeOverAllTags) {
    // The nearest candidate wins whichever tag is searched first.
    const std::vector<std::vector<std::string>> tagOrders = {{"Enemy", "Ship"}, {"Ship", "Enemy"}};
    for (const auto& tags : tagOrders) {
        SCOPED_TRACE(tags.front() + " first");
        engine.setScene(std::make_unique<engine::Scene>("seeker"));
        game::MoverMYMissile& m = missile();
        m.Seeker = true;
        m.TargetTag = tags;
        candidate("ship at 50", {0, 0, 50}, "Ship");
        SceneObject& near = candidate("enemy at 30", {5, 0, 29.58f});
        candidate("enemy at 40", {0, 0, 40});
        candidate("edge of range", {0, 0, 70}, "Ship");  // exactly 70: not below the range
        candidate("nearer but outside the cone", {20, 0, 5});
        candidate("neutral", {0, 0, 10}, "Untagged");

        frames(41);  // frame steps 1 to 41 only count
        EXPECT_FALSE(m.Target);
        EXPECT_FALSE(m.isLocked());
        frame();  // the 42nd frame step searches
        EXPECT_EQ(m.Target.get(), &near);
        EXPECT_TRUE(m.isLocked());
    }
}

TEST_F(GuidedMissileTest, SeekerRangeIsStrictlyBelowDistanceLock) {
    struct Case {
        float distance;
        bool acquired;
    };
    for (const Case c : {Case{70.0f, false}, Case{69.9f, true}, Case{71.0f, false}}) {
        SCOPED_TRACE(c.distance);
        engine.setScene(std::make_unique<engine::Scene>("seeker range"));
        game::MoverMYMissile& m = missile();
        m.Seeker = true;
        m.DurationLock = 0;
        SceneObject& t = candidate("target", {0, 0, c.distance});
        frames(3);
        EXPECT_EQ(m.Target.get() == &t, c.acquired);
    }
}

TEST_F(GuidedMissileTest, CandidateOnTheConeEdgeIsAcquiredAndKept) {
    game::MoverMYMissile& m = missile();
    m.Seeker = true;
    m.DurationLock = 0;
    m.TargetLockDirection = 0.8f;
    m.Damping = 0;                                     // no turning, so the cosine stays exactly on the edge
    SceneObject& edge = candidate("edge", {6, 0, 8});  // cosine exactly 0.8
    frames(5);
    EXPECT_EQ(m.Target.get(), &edge);
}

TEST_F(GuidedMissileTest, TargetBehindIsTurnedTowardOnceThenDropped) {
    game::MoverMYMissile& m = missile();
    SceneObject& behind = place("behind", {0, -2, -50});
    m.Target = &behind;
    frame(1 / 60.f);
    EXPECT_FALSE(m.Target);
    // One turn by the fraction Δt × Damping of the half turn: 180° × 0.05 = 9°.
    const float turned = engine::math::angle(m.transform().forward(), Vec3(0, 0, 1));
    EXPECT_NEAR(turned, 9.0f, 0.2f);
    const Vec3 heading = m.transform().forward();
    frames(30);
    EXPECT_LT(glm::length(m.transform().forward() - heading), 1e-5f);  // straight on from then on
}

TEST_F(GuidedMissileTest, PlayerMissileSteersAboveItsTargetAlongTheTargetsUp) {
    game::MoverMYMissile& m = missile();
    m.Damping = 60;  // fraction clamped to 1: looks straight at the aim point
    SceneObject& t = place("target", {0, 0, 40});
    t.transform().setRotation(engine::math::euler(0, 0, 90));  // its up axis points along world -x
    m.Target = &t;
    frame();
    const Vec3 aim = engine::math::normalized(t.transform().position() + 2.0f * t.transform().up());
    EXPECT_LT(glm::length(m.transform().forward() - aim), 1e-4f);
    EXPECT_TRUE(m.Target);
}

TEST_F(GuidedMissileTest, EnemyMissileTakesThePlayerAndAimsAtTheWorldOffset) {
    SceneObject& player = place("Player", {0, 10, 60});
    auto& m = missile<game::MoverGuideMissile>();
    m.Damping = 60;
    frame();
    ASSERT_EQ(m.Target.get(), &player);
    const Vec3 aim = engine::math::normalized(Vec3(0, 12, 63));
    EXPECT_LT(glm::length(m.transform().forward() - aim), 1e-4f);
}

TEST_F(GuidedMissileTest, EnemyMissileLosingThePlayerStopsSpinning) {
    SceneObject& player = place("Player", {0, 0, 60});
    auto& m = missile<game::MoverGuideMissile>();
    auto* body = m.object().addComponent<engine::RigidBody>();
    body->useGravity = false;
    m.object().addComponent<engine::SphereCollider>();
    frame();
    ASSERT_TRUE(m.Target);
    body->setAngularVelocity({0, 3, 0});
    player.transform().setPosition({0, 0, -60});  // now behind
    frame();
    EXPECT_FALSE(m.Target);
    EXPECT_LT(glm::length(body->angularVelocity()), 1e-4f);
}

TEST_F(GuidedMissileTest, SpeedFactorGrowsPerPhysicsStepAndMayEndJustAboveTheLimit) {
    auto& m = missile();
    m.Speed = 79.9f;
    m.SpeedMax = 80;
    m.SpeedMult = 1;
    auto* body = m.object().addComponent<engine::RigidBody>();
    body->useGravity = false;
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        engine.frame(0.02f);
        seen.push_back(m.Speed);
    }
    EXPECT_NEAR(seen[0], 79.92f, 1e-3f);
    EXPECT_NEAR(seen[1], 79.94f, 1e-3f);
    EXPECT_GE(seen.back(), 80.0f);
    EXPECT_LT(seen.back(), 80.02f + 1e-4f);
    EXPECT_FLOAT_EQ(seen[6], seen[7]);  // stopped growing
    // The velocity is the nose times the speed factor times the step length.
    EXPECT_NEAR(glm::length(body->velocity()), m.Speed * 0.02f, 0.01f);
}

TEST_F(GuidedMissileTest, MissileDetonatesHalfASecondBeforeItsLifeEnds) {
    auto& m = missile();
    m.Speed = m.SpeedMax = 2000;  // 40 units per second at the 0.02 s step
    m.Noise = Vec3(1, 1, 1);
    m.transform().setRotation(engine::math::euler(0, 90, 0));  // nose along +x
    auto* body = m.object().addComponent<engine::RigidBody>();
    body->useGravity = false;
    m.object().addComponent<engine::SphereCollider>();
    m.object().addComponent<game::Damage>();
    SceneObject* self = &m.object();
    const engine::Ref<SceneObject> ref(self);

    float goneAt = -1;
    for (int i = 1; i <= 360 && goneAt < 0; ++i) {  // up to 6 s at 60 frames a second
        frame();
        if (!ref) goneAt = engine::Time::time();
    }
    EXPECT_NEAR(goneAt, 4.5f, 0.05f);
    EXPECT_EQ(copies("missile"), 0);
}

TEST_F(GuidedMissileTest, MissileWithoutTargetFliesItsLaunchHeadingWithJitter) {
    auto& m = missile();
    m.Speed = m.SpeedMax = 2000;
    m.Noise = Vec3(1, 1, 1);
    m.transform().setRotation(engine::math::euler(0, 90, 0));
    auto* body = m.object().addComponent<engine::RigidBody>();
    body->useGravity = false;
    frames(120);
    const Vec3 p = m.transform().position();
    EXPECT_NEAR(p.x, 80.0f, 4.0f);  // 2 s at 40 units per second; jitter is at most 1 per axis
    EXPECT_LT(std::abs(p.y), 2.5f);
    EXPECT_LT(std::abs(p.z), 2.5f);
}

}  // namespace
