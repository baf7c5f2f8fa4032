// Enemy aircraft hit points: hit effects, smoke, health bar, death by projectile, water and ground,
// one death per aircraft however many hits land in its last frame.
#include <gtest/gtest.h>

#include "game/damage/enemyHealthBar.h"
#include "tests/game/damage/DamageScene.h"

namespace {

using damagetest::DamageScene;
using engine::SceneObject;
using engine::Vec3;
using game::DamageManager;
using game::Level_Manager;

// Calls ApplyDamage directly, with no collision or projectile component involved, and reads back
// the hit points, the Deed flag, the shared enemy count and the live copies of effect templates.
// Each test builds its aircraft with aircraft() and passes in a placed object as the killer. What
// a hit spawns can be checked at once, but the dead aircraft itself goes only when the next
// frame() runs. The enemy count is static, so the expected values rest on SetUp putting it back to
// 10.
class DamageManagerTest : public DamageScene {};

TEST_F(DamageManagerTest, SmokeStartsOnlyBelowSixty) {
    auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
    SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
    frame();
    // 100 - 40 leaves exactly 60, which is not yet below the limit; the next single point gives 59
    // and starts the smoke.
    dm.ApplyDamage(40, bullet);
    EXPECT_EQ(dm.HP, 60);
    EXPECT_FALSE(smoking(dm));
    dm.ApplyDamage(1, bullet);
    EXPECT_EQ(dm.HP, 59);
    EXPECT_TRUE(smoking(dm));
    // Switched off by hand so that the last check can pass only if the zero-damage hit, which
    // leaves 59, turns the emitter on again.
    dm.paticle[2].object->getComponent<engine::ParticleEmitter>()->emit = false;
    dm.ApplyDamage(0, bullet);  // every hit below 60 switches it on again
    EXPECT_TRUE(smoking(dm));
    EXPECT_EQ(Level_Manager::enemyCount, 10);
}

TEST_F(DamageManagerTest, MissingSmokeEntryIsSkipped) {
    auto& dm = aircraft("Drone", Vec3(0, 50, 0));
    // Only the smoke slot is emptied. Entry 4 stays set, so the hit is accepted, and 100 - 50 is
    // below 60, so the smoke case really is reached.
    dm.paticle[2] = {};
    SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
    dm.ApplyDamage(50, bullet);
    EXPECT_EQ(dm.HP, 50);
    EXPECT_TRUE(engine::Log::errors().empty());
}

TEST_F(DamageManagerTest, EveryHitShowsAHitEffectForTwoSeconds) {
    auto& dm = aircraft("HelicopterEnemy", Vec3(3, 50, 7));
    SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
    frame();
    dm.ApplyDamage(1, bullet);
    dm.ApplyDamage(1, bullet);
    EXPECT_EQ(copies("hit_spark"), 2);
    SceneObject* fx = copy("hit_spark");
    ASSERT_NE(fx, nullptr);
    // The bullet lies at the origin, so this position shows that the effect is placed at the
    // aircraft and not at the projectile.
    EXPECT_EQ(fx->transform().position(), Vec3(3, 50, 7));
    frames(110);  // 1.83 s
    EXPECT_EQ(copies("hit_spark"), 2);
    frames(15);  // 2.08 s
    EXPECT_EQ(copies("hit_spark"), 0);
}

TEST_F(DamageManagerTest, ShortEffectListIsRefusedBeforeHitPointsChange) {
    // Lists of 0 and 4 entries have no index 4, where the hit effect lives; the list of 5 is long
    // enough, but that entry is blanked below.
    for (int entries : {0, 4, 5}) {
        auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
        dm.paticle.resize(static_cast<std::size_t>(entries));
        if (entries == 5) dm.paticle[4] = {};  // five entries but no hit effect
        SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
        // The error log is shared by all rounds, so it is emptied here to let each round count
        // exactly one error of its own.
        engine::Log::clearErrors();
        // 150 would kill an aircraft with 100 hit points, so any change made before the refusal
        // would show in HP, Deed or the enemy count.
        dm.ApplyDamage(150, bullet);
        EXPECT_EQ(dm.HP, 100) << entries;
        EXPECT_FALSE(dm.Deed) << entries;
        EXPECT_EQ(engine::Log::errors().size(), 1u) << entries;
    }
    EXPECT_EQ(Level_Manager::enemyCount, 10);
}

TEST_F(DamageManagerTest, BarLearnsHitPointsAtCreationAndEveryHit) {
    auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
    // Set before the bar is added and before the first frame, so the bar has to take 250 as both
    // its current and its maximum value.
    dm.HP = 250;
    auto* bar = dm.object().addComponent<game::enemyHealthBar>();
    frame();
    EXPECT_FLOAT_EQ(bar->currentHealth(), 250);
    EXPECT_FLOAT_EQ(bar->maximumHealth(), 250);
    SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
    dm.ApplyDamage(100, bullet);
    EXPECT_FLOAT_EQ(bar->currentHealth(), 150);
    dm.ApplyDamage(400, bullet);  // far past zero: the bar shows empty, the hit points go negative
    EXPECT_EQ(dm.HP, -250);
    EXPECT_FLOAT_EQ(bar->currentHealth(), 0);
    EXPECT_FLOAT_EQ(bar->maximumHealth(), 250);
}

struct DeathCase {
    const char* killerTag;
    const char* wreck;     // the aircraft's Effect ("" for none)
    const char* expected;  // what it leaves behind ("" for nothing)
};

TEST_F(DamageManagerTest, DeathLeavesWreckSplashOrGroundImpact) {
    const DeathCase cases[] = {
        {"Bullet", "wreck", "wreck"},           // shot down: the wreck
        {"Bullet", "", ""},                     // no wreck set: nothing
        {"water", "wreck", "splash"},           // fell into the sea
        {"Terrain", "wreck", "ground_impact"},  // crashed into the ground
        {"Terrain", "", "ground_impact"},
    };
    // Follows the static count down through the loop: five deaths take it from 10 to 5, one per
    // case.
    int count = Level_Manager::enemyCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.killerTag) + " / " + c.wreck);
        auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0), c.wreck);
        SceneObject& killer = place("killer", Vec3(0));
        killer.setTag(c.killerTag);
        // The Ref turns false once the object is destroyed, so it can still be tested after the
        // frame, when dm must no longer be used.
        engine::Ref<SceneObject> heli = &dm.object();
        frame();
        dm.ApplyDamage(100, killer);  // exactly 0 kills
        EXPECT_TRUE(dm.Deed);
        EXPECT_EQ(Level_Manager::enemyCount, --count);
        frame();
        EXPECT_FALSE(heli);
        // All three leftovers are counted, so a wreck beside a splash fails too. An empty expected
        // name matches none of them and demands zero copies of each.
        for (const char* t : {"wreck", "splash", "ground_impact"})
            EXPECT_EQ(copies(t), std::string(t) == c.expected ? 1 : 0) << t;
        // copies() searches the whole scene, so a wreck left from the first case would spoil the
        // second. The frame that follows carries out the destruction.
        scene().forEach([&](SceneObject& o) { scene().destroy(&o); });
        frame();
    }
}

TEST_F(DamageManagerTest, TwoFatalHitsInOneFrameGiveOneWreckAndOneDecrement) {
    auto& dm = aircraft("f16a", Vec3(0, 50, 0));
    SceneObject& a = place("bullet_minirocket(Clone)", Vec3(0));
    SceneObject& b = place("bullet_minirocket(Clone)", Vec3(0));
    frame();
    dm.ApplyDamage(100, a);
    // The first hit brings HP to 0 and the second to -100. The second still subtracts and still
    // shows its hit effect, but must not run the death again.
    dm.ApplyDamage(100, b);  // still there until the end of the frame
    EXPECT_EQ(dm.HP, -100);
    EXPECT_EQ(copies("hit_spark"), 2);
    EXPECT_EQ(copies("wreck"), 1);
    EXPECT_EQ(Level_Manager::enemyCount, 9);
    frame();
    EXPECT_EQ(copies("wreck"), 1);
    EXPECT_EQ(Level_Manager::enemyCount, 9);
}

TEST_F(DamageManagerTest, OnlyTheRaisedWreckIsPlacedTwoUnitsUp) {
    for (const char* wreck : {"f16a_Dead_off", "wreck"}) {
        auto& dm = aircraft("f16a", Vec3(5, 40, 9), wreck);
        // The pitch shows that the raise is along the world's up axis: 2 units along the tilted
        // aircraft's own up would shift the wreck sideways by about 0.35, far beyond the
        // tolerance.
        dm.object().transform().setEulerAngles(Vec3(10, 90, 0));
        SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
        frame();
        dm.ApplyDamage(100, bullet);
        SceneObject* w = copy(wreck);
        ASSERT_NE(w, nullptr) << wreck;
        const float up = std::string(wreck) == "f16a_Dead_off" ? 2.0f : 0.0f;
        const Vec3 p = w->transform().position();
        EXPECT_NEAR(p.x, 5, 1e-4f);
        EXPECT_NEAR(p.y, 40 + up, 1e-4f);
        EXPECT_NEAR(p.z, 9, 1e-4f);
        EXPECT_NEAR(engine::math::angle(w->transform().rotation(), engine::math::euler(Vec3(10, 90, 0))), 0,
                    1e-2f);
        frame();
    }
}

TEST_F(DamageManagerTest, WreckWithABodyCarriesOnWithTheAircraftsVelocity) {
    // The templates from SetUp are plain objects without a body, so this test adds one that can
    // take over a velocity.
    templates.add("heavy_wreck", [](SceneObject& o) {
        auto* rb = o.addComponent<engine::RigidBody>();
        rb->useGravity = false;
    });
    auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0), "heavy_wreck");
    auto* body = dm.object().addComponent<engine::RigidBody>();
    body->useGravity = false;
    frame();
    body->setVelocity(Vec3(12, 0, -3));
    SceneObject& bullet = place("bullet_normal(Clone)", Vec3(0));
    dm.ApplyDamage(100, bullet);
    SceneObject* w = copy("heavy_wreck");
    ASSERT_NE(w, nullptr);
    // Read before another frame runs, so the velocity can only have been handed over during
    // ApplyDamage and not gained in a physics step.
    const Vec3 v = w->getComponent<engine::RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 12, 1e-3f);
    EXPECT_NEAR(v.z, -3, 1e-3f);
}

}  // namespace
