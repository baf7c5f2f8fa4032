// Effect components and the aircraft's companions: falling wrecks, splashes, the ground trigger flag,
// fading fires, debris, explosion pushes and crash contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "game/damage/CrashContact.h"
#include "game/damage/Explosion.h"
#include "game/damage/ExplosionObject.h"
#include "game/damage/flameDestroy.h"
#include "game/damage/groundtrigger.h"
#include "game/damage/waterparticletime.h"
#include "game/damage/wwenemydead.h"
#include "tests/game/damage/DamageScene.h"

namespace {

using damagetest::DamageScene;
using engine::SceneObject;
using engine::Vec3;

class EffectsTest : public DamageScene {};

// Repeats the component's arithmetic step by step: the pitch closes on 60 first, then the wreck
// moves 20 units a second along its new heading. Swapping the two would shift the whole path.
TEST_F(EffectsTest, WreckDivesTowardSixtyWhileFlyingOn) {
    SceneObject& w = place("wreck", Vec3(0, 100, 0));
    w.transform().setEulerAngles(Vec3(0, 90, 0));  // heading along +x
    auto* dead = w.addComponent<game::wwenemydead>();
    const float dt = 0.1f;
    float b = 0;
    Vec3 expected(0, 100, 0);
    for (int i = 0; i < 30; ++i) {
        frame(dt);
        // With dt = 0.1 each step covers 5% of what remains: 0 becomes 3, then 5.85, and after 30
        // steps about 47.1.
        b += (60 - b) * 0.5f * dt;
        // A positive pitch points the nose down, and the yaw of 90 turns the heading to +x, so x
        // grows while y falls.
        const Vec3 forward = engine::math::euler(Vec3(b, 90, 0)) * engine::math::kForward;
        expected += forward * (20 * dt);
        EXPECT_NEAR(dead->pitch(), b, 1e-3f);
    }
    const Vec3 e = w.transform().eulerAngles();
    EXPECT_NEAR(e.x, b, 1e-2f);
    EXPECT_NEAR(e.y, 90, 1e-2f);
    EXPECT_NEAR(glm::length(w.transform().position() - expected), 0, 1e-2f);
    EXPECT_LT(w.transform().position().y, 75.0f);  // nose down, losing height
    EXPECT_GT(w.transform().position().x, 50.0f);
}

TEST_F(EffectsTest, WreckBlendIsClampedOnLongFrames) {
    SceneObject& w = place("wreck", Vec3(0));
    auto* dead = w.addComponent<game::wwenemydead>();
    // Raised above 3 so that the long step reaches the component whole. Without the clamp, a
    // factor of 1.5 would carry the pitch past its target to 90.
    engine.maxDeltaTime = 5;
    frame(3);  // factor 1.5, clamped to 1
    EXPECT_NEAR(dead->pitch(), 60, 1e-4f);
}

TEST_F(EffectsTest, SplashRemovesItselfOneSecondAfterItsFirstFrame) {
    const engine::Ref<SceneObject> s = &place("splash", Vec3(0));
    s->addComponent<game::waterparticletime>();
    // Time runs from the component's first frame, so the second is complete 60 frames after it. At
    // 59 frames in all the splash is still there, and at 61 it has gone.
    frames(59);
    EXPECT_TRUE(s);
    frames(2);
    EXPECT_FALSE(s);
}

// The flag is static, one value shared by all instances. It is no count of zones occupied: an exit
// from one trigger clears it even while the aircraft is inside another.
TEST_F(EffectsTest, GroundTriggerFlagIsTheLastEventOfAnyInstance) {
    SceneObject& a = place("TriggerA", Vec3(0));
    SceneObject& b = place("TriggerB", Vec3(100, 0, 0));
    auto* ta = a.addComponent<game::groundtrigger>();
    auto* tb = b.addComponent<game::groundtrigger>();
    SceneObject& heli = place("heli", Vec3(0));
    // Being static, the flag outlives a test, so it is set to a known value before the callbacks
    // are called by hand.
    game::groundtrigger::triggered = 0;
    ta->onTriggerEnter(heli);
    EXPECT_EQ(game::groundtrigger::triggered, 1);
    tb->onTriggerEnter(heli);
    ta->onTriggerExit(heli);  // still inside B, but the last event wins
    EXPECT_EQ(game::groundtrigger::triggered, 0);
}

// Here the events come from the physics world and not from direct calls.
TEST_F(EffectsTest, GroundTriggerSeesBodiesEnteringItsVolume) {
    SceneObject& zone = place("LandingZone", Vec3(0, 0, 0));
    auto* box = zone.addComponent<engine::BoxCollider>();
    // Reaches from -5 to 5 on each axis.
    box->size = Vec3(10);
    box->isTrigger = true;
    zone.addComponent<game::groundtrigger>();
    game::groundtrigger::triggered = 0;
    SceneObject& heli = place("heli", Vec3(0, 20, 0));
    heli.addComponent<engine::SphereCollider>();
    auto* body = heli.addComponent<engine::RigidBody>();
    body->useGravity = false;
    frame(0.02f);
    // At 0.02 s a frame the body moves 1 unit each time, too little to jump over a box 10 high. In
    // 40 frames it goes from y = 20 to about -20, entering and leaving.
    body->setVelocity(Vec3(0, -50, 0));
    frames(40, 0.02f);
    EXPECT_EQ(game::groundtrigger::triggered, 0);  // went in and out again
    body->setVelocity(Vec3(0));
    // Placed at the centre with no velocity, the body enters and does not leave, so the flag stays
    // at 1.
    heli.transform().setPosition(Vec3(0, 0, 0));
    frames(3, 0.02f);
    EXPECT_EQ(game::groundtrigger::triggered, 1);
}

TEST_F(EffectsTest, FireFadesAndIsRemovedAfterItsLife) {
    SceneObject& f = place("fire", Vec3(0));
    const engine::Ref<SceneObject> alive = &f;
    auto* flame = f.addComponent<game::flameDestroy>();
    flame->life = 1;
    // Each frame multiplies sizes and energies by 1 - smooth * dt, here 1 - 0.3 * 0.1 = 0.97. The
    // size of 2 becomes 1.94 and the energy of 1 becomes 0.97.
    flame->smooth = 0.3f;
    SceneObject& child = place("embers", Vec3(0), &f);
    auto* e = child.addComponent<engine::ParticleEmitter>();
    e->minSize = e->maxSize = 2;
    e->minEnergy = e->maxEnergy = 1;
    frame(0.1f);
    EXPECT_NEAR(e->maxSize, 2 * (1 - 0.03f), 1e-4f);
    EXPECT_NEAR(e->minEnergy, 1 * (1 - 0.03f), 1e-4f);
    // Nine frames so far, 0.9 s of a life of 1; the three that follow make 1.2 s and the fire is
    // gone.
    frames(8, 0.1f);
    EXPECT_TRUE(alive);
    frames(3, 0.1f);
    EXPECT_FALSE(alive);
}

// The emitters to fade are those below the fire at the time of each frame, at whatever depth, not
// a list fixed at the start.
TEST_F(EffectsTest, FireFadesEmittersThatComeAndGoBelowIt) {
    SceneObject& f = place("fire", Vec3(0));
    auto* flame = f.addComponent<game::flameDestroy>();
    // Long enough that the fire cannot expire during the test.
    flame->life = 100;
    SceneObject& first = place("embers", Vec3(0), &f);
    auto* a = first.addComponent<engine::ParticleEmitter>();
    a->maxSize = 2;
    frame(0.1f);
    EXPECT_NEAR(a->maxSize, 2 * (1 - 0.03f), 1e-4f);
    // An emitter put under the fire later fades from then on; one taken away no longer does.
    SceneObject& later = place("smoke", Vec3(0), &first);
    auto* b = later.addComponent<engine::ParticleEmitter>();
    b->maxSize = 2;
    SceneObject& loose = place("loose", Vec3(0));
    auto* c = loose.addComponent<engine::ParticleEmitter>();
    c->maxSize = 2;
    // Takes the emitter on "smoke" out of the fire as well, since it hangs below "embers". It was
    // added after the last frame, so it has not faded yet and must still read 2.
    first.setParent(&loose);
    frame(0.1f);
    EXPECT_FLOAT_EQ(a->maxSize, 2 * (1 - 0.03f));
    EXPECT_FLOAT_EQ(b->maxSize, 2);
    // Brings the whole chain back under the fire, with "smoke" now three levels down. Both it and
    // "loose" get their first fading step, from 2 to 1.94.
    loose.setParent(&f);
    frame(0.1f);
    EXPECT_NEAR(b->maxSize, 2 * (1 - 0.03f), 1e-4f);
    EXPECT_NEAR(c->maxSize, 2 * (1 - 0.03f), 1e-4f);
    // Removed emitters are passed over.
    scene().destroy(&later);
    frame(0.1f);
    // Two steps of 0.97 take 2 to about 1.88, so the destroyed neighbour has not stopped the
    // others from fading.
    EXPECT_NEAR(c->maxSize, 2 * (1 - 0.03f) * (1 - 0.03f), 1e-4f);
}

TEST_F(EffectsTest, SetLifeRestartsTheLifetime) {
    SceneObject& f = place("fire", Vec3(0));
    const engine::Ref<SceneObject> alive = &f;
    auto* flame = f.addComponent<game::flameDestroy>();
    frames(9, 0.1f);  // 0.9 s of a 1 s life
    flame->setLife(5);
    // 4.8 s after the restart. Had the earlier 0.9 s still counted, the total of 5.7 s would have
    // passed the new life of 5 and the fire would be gone.
    frames(48, 0.1f);
    EXPECT_TRUE(alive);
    frames(4, 0.1f);
    EXPECT_FALSE(alive);
}

TEST_F(EffectsTest, PermanentFireLastsUntilItSinks) {
    SceneObject& f = place("fire", Vec3(0, 5, 0));
    const engine::Ref<SceneObject> alive = &f;
    auto* flame = f.addComponent<game::flameDestroy>();
    // While this is set the fire neither fades nor ages: the 3 s below are three times the default
    // life of 1 s.
    flame->always = true;
    auto* e = f.addComponent<engine::ParticleEmitter>();
    e->maxSize = 2;
    frames(30, 0.1f);
    EXPECT_TRUE(alive);
    EXPECT_FLOAT_EQ(e->maxSize, 2);  // no fading either
    // Sinking below -26.5 clears the permanent flag, and it stays cleared when the fire is raised
    // again.
    f.transform().setPosition(Vec3(0, -30, 0));
    frames(30, 0.1f);  // below -26.5 the lifetime keeps restarting: it fades but stays
    EXPECT_TRUE(alive);
    EXPECT_FALSE(flame->always);
    EXPECT_LT(e->maxSize, 2.0f);
    // Above the threshold the lifetime is no longer restarted, so 1.2 s of frames are enough to
    // use it up.
    f.transform().setPosition(Vec3(0, -20, 0));
    frames(12, 0.1f);
    EXPECT_FALSE(alive);
}

TEST_F(EffectsTest, DebrisSizeFollowsScale) {
    // The template has its own scale of 0.5, which tells pieces left at the template's size from
    // pieces given a new one.
    templates.add("debris", [](SceneObject& o) { o.transform().setLocalScale(Vec3(0.5f)); });
    struct Case {
        int scale;
        float lo, hi;  // the sizes the pieces may have
    };
    // A scale below 1 leaves the template's 0.5 alone. From 1 up, a piece gets a whole size that
    // stays below the scale, as with 5, which allows 1 to 4; a scale of 1 gives exactly 1.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 0.5f, 0.5f}, Case{-3, 0.5f, 0.5f}, Case{5, 1, 4}}) {
        SceneObject& fx = place("explosion", Vec3(10, 20, 30));
        auto* ex = fx.addComponent<game::ExplosionObject>();
        ex->Objcet.name = "debris";
        ex->Num = 12;
        ex->Scale = c.scale;
        ex->LifeTimeObject = 0.5f;
        frame();
        int n = 0;
        scene().forEach([&](SceneObject& o) {
            if (o.name() != "debris(Clone)" || !o.alive()) return;
            ++n;
            const Vec3 s = o.transform().localScale();
            EXPECT_EQ(s.x, s.y);
            EXPECT_GE(s.x, c.lo) << c.scale;
            EXPECT_LE(s.x, c.hi) << c.scale;
            if (c.scale >= 1) {
                EXPECT_EQ(s.x, std::floor(s.x));  // whole sizes
            }
            const Vec3 d = o.transform().position() - Vec3(10, 20, 30);
            // Pieces start scattered around the explosion, up to 1 unit to each side and below but
            // nearly 2 above.
            EXPECT_TRUE(d.x >= -1 && d.x <= 0.9f && d.y >= -1 && d.y <= 1.9f && d.z >= -1 && d.z <= 0.9f);
        });
        EXPECT_EQ(n, 12) << c.scale;
        frames(40);  // 0.67 s: the pieces are gone
        EXPECT_EQ(copies("debris"), 0);
        // The explosion is removed before the next case, so each count of 12 covers one
        // explosion's pieces.
        scene().destroy(&fx);
        frame();
    }
}

// Each piece gets a force within plus or minus Force on each axis, acting for one step. With a
// mass of 1, 100 * 0.02 limits the speed to 2 in x, 200 * 0.02 limits it to 4 in y, and z stays at
// 0.
TEST_F(EffectsTest, DebrisIsPushedWithinTheForceBox) {
    templates.add("chunk", [](SceneObject& o) {
        o.addComponent<engine::SphereCollider>()->radius = 0.1f;
        o.addComponent<engine::RigidBody>()->useGravity = false;
    });
    SceneObject& fx = place("explosion", Vec3(0, 50, 0));
    auto* ex = fx.addComponent<game::ExplosionObject>();
    ex->Objcet.name = "chunk";
    ex->Num = 6;
    ex->Scale = 0;
    ex->Force = Vec3(100, 200, 0);
    frame(0.02f);
    frame(0.02f);
    // The limits would also hold for pieces at rest, so this records that at least one was really
    // pushed.
    bool moved = false;
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "chunk(Clone)") return;
        const Vec3 v = o.getComponent<engine::RigidBody>()->velocity();
        EXPECT_LE(std::abs(v.x), 100 * 0.02f + 1e-3f);
        EXPECT_LE(std::abs(v.y), 200 * 0.02f + 1e-3f);
        EXPECT_NEAR(v.z, 0, 1e-3f);
        moved = moved || glm::length(v) > 0;
    });
    EXPECT_TRUE(moved);
}

TEST_F(EffectsTest, ExplosionPushesOncePerCollider) {
    // Two crates the same distance away; one has three colliders and is pushed three times as hard.
    auto crate = [&](const Vec3& pos, int colliders) {
        SceneObject& o = place("crate", pos);
        for (int i = 0; i < colliders; ++i) o.addComponent<engine::BoxCollider>();
        auto* rb = o.addComponent<engine::RigidBody>();
        rb->useGravity = false;
        return rb;
    };
    auto* one = crate(Vec3(5, 0, 0), 1);
    auto* three = crate(Vec3(-5, 0, 0), 3);
    // Twice the radius of 20 away, so it must not move at all.
    auto* farAway = crate(Vec3(0, 0, 40), 1);
    // Lets the crates join the physics world before the explosion looks for colliders.
    frame(0.02f);
    SceneObject& fx = place("explosion", Vec3(0));
    auto* ex = fx.addComponent<game::Explosion>();
    ex->Force = 500;
    ex->Radius = 20;
    frame(0.02f);
    frame(0.02f);
    const float v1 = glm::length(one->velocity()), v3 = glm::length(three->velocity());
    EXPECT_GT(v1, 0.1f);
    EXPECT_NEAR(v3, 3 * v1, 0.05f * v1);
    // The blast is level with the crate, so a purely outward push would give no upward speed; the
    // lift is added by the explosion.
    EXPECT_GT(one->velocity().y, 0.0f);  // lifted
    EXPECT_EQ(glm::length(farAway->velocity()), 0.0f);
}

// Calls the contact handler directly with a collision that names only the other object. The
// default damage is enough to take the full 100 HP, and the aircraft leaves a ground impact in
// place of its usual wreck.
TEST_F(EffectsTest, CrashIntoTaggedGroundIsFatalAndLeavesTheGroundImpact) {
    auto& dm = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
    auto* crash = dm.object().addComponent<game::CrashContact>();
    SceneObject& rock = place("Rock", Vec3(0));
    rock.setTag("Untagged");
    SceneObject& ground = place("Ground", Vec3(0));
    ground.setTag("Terrain");
    frame();
    engine::Collision c;
    c.other = &rock;
    crash->onCollisionEnter(c);  // not in the tag list
    EXPECT_EQ(dm.HP, 100);
    c.other = &ground;
    crash->onCollisionEnter(c);
    EXPECT_EQ(dm.HP, 0);
    EXPECT_EQ(game::Level_Manager::enemyCount, 9);
    EXPECT_EQ(copies("ground_impact"), 1);
    EXPECT_EQ(copies("wreck"), 0);
}

// The tag list belongs to the component and is read at each contact, so a tag added later counts
// from the next one on. The same sea first does nothing, then takes 30 from 100.
TEST_F(EffectsTest, CrashIntoWaterCountsOnlyWhenTheLevelAddsTheTag) {
    auto& dm = aircraft("Drone", Vec3(0, 5, 0));
    auto* crash = dm.object().addComponent<game::CrashContact>();
    crash->DamageAmount = 30;
    SceneObject& sea = place("Sea", Vec3(0));
    sea.setTag("water");
    frame();
    engine::Collision c;
    c.other = &sea;
    crash->onCollisionEnter(c);
    EXPECT_EQ(dm.HP, 100);
    crash->Tags.push_back("water");
    crash->onCollisionEnter(c);
    EXPECT_EQ(dm.HP, 70);
}

// The same crash with the collision reported by the physics world. The ground's upper face is at y
// = 0, and 120 frames of 0.02 s give 2.4 s to fall the 10 units. One impact and one enemy fewer
// are expected, however many contacts the landing makes.
TEST_F(EffectsTest, FallingAircraftCrashesThroughThePhysicsWorld) {
    SceneObject& ground = place("Ground", Vec3(0, -1, 0));
    ground.setTag("Terrain");
    ground.addComponent<engine::BoxCollider>()->size = Vec3(200, 2, 200);
    auto& dm = aircraft("HelicopterEnemy", Vec3(0, 10, 0));
    dm.object().addComponent<engine::RigidBody>();
    dm.object().addComponent<game::CrashContact>();
    frames(120, 0.02f);
    EXPECT_EQ(game::Level_Manager::enemyCount, 9);
    EXPECT_EQ(copies("ground_impact"), 1);
    EXPECT_EQ(copies("wreck"), 0);
}

}  // namespace
