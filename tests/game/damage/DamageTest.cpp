// The projectile impact rules: contact tests in order, direct damage by receiver name, explosions that
// count colliders, fizzles that never explode, water impacts and the projectile's own lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "tests/game/damage/DamageScene.h"

namespace damagetest {

// Stands in for a ground enemy's destruction component: remembers the damage it was sent.
class SetDamageProbe : public engine::Component {
    ENGINE_COMPONENT(SetDamageProbe)
  public:
    std::vector<int> received;
    void SetDamage(int d) { received.push_back(d); }
};

ENGINE_DEFINE_COMPONENT(SetDamageProbe, t) {
    t.message("SetDamage", &SetDamageProbe::SetDamage);
}

}  // namespace damagetest

namespace {

using damagetest::DamageScene;
using damagetest::SetDamageProbe;
using engine::SceneObject;
using engine::Vec3;
using game::Damage;
using game::DamageControl;
using game::DamageManager;
using game::Level_Manager;

class DamageTest : public DamageScene {
  protected:
    // A projectile at `pos` (not moving by itself) with a hit and a water effect.
    Damage& projectile(const Vec3& pos, int amount = 10, bool explosive = false, const char* tag = "Bullet") {
        SceneObject& p = place("bullet_minirocket(Clone)", pos);
        p.setTag(tag);
        auto* d = p.addComponent<Damage>();
        d->DamageAmount = amount;
        d->Explosive = explosive;
        d->ExplosionRadius = 20;
        d->Effect.name = "spark";
        d->EffectWater.name = "splash";
        return *d;
    }
    // A ground enemy: collider, relay and a stand-in destruction component.
    SetDamageProbe& groundEnemy(const std::string& name, const Vec3& pos) {
        SceneObject& o = place(name, pos);
        o.addComponent<engine::BoxCollider>();
        o.addComponent<DamageControl>();
        return *o.addComponent<SetDamageProbe>();
    }
    static engine::Collision hitOn(SceneObject& o) {
        engine::Collision c;
        c.other = &o;
        c.collider = o.getComponent<engine::Collider>();
        c.rigidbody = o.getComponent<engine::RigidBody>();
        return c;
    }
    static bool gone(Damage& d) { return d.scene().isPendingDestroy(&d.object()) || !d.object().alive(); }
};

TEST_F(DamageTest, DirectHitDamagesTheReceiverChosenByName) {
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
    auto& truck = groundEnemy("Truck", Vec3(100, 0, 0));
    SceneObject& ship = place("Ship", Vec3(0, 0, 300));
    ship.addComponent<DamageControl>();
    auto* shipProbe = ship.addComponent<SetDamageProbe>();
    SceneObject& hull = place("Destroyer", Vec3(0, 0, 300), &ship);
    hull.addComponent<engine::BoxCollider>();
    hull.addComponent<DamageControl>();  // a hull's own relay is not the one used
    auto* hullProbe = hull.addComponent<SetDamageProbe>();
    auto& a = projectile(Vec3(0, 50, -2), 15);
    auto& b = projectile(Vec3(100, 0, -2), 20);
    auto& c = projectile(Vec3(0, 0, 298), 25);
    frame();
    a.onCollisionEnter(hitOn(heli.object()));
    b.onCollisionEnter(hitOn(truck.object()));
    c.onCollisionEnter(hitOn(hull));
    EXPECT_EQ(heli.HP, 85);
    EXPECT_EQ(truck.received, std::vector<int>{20});
    EXPECT_EQ(shipProbe->received, std::vector<int>{25});
    EXPECT_TRUE(hullProbe->received.empty());
    for (Damage* d : {&a, &b, &c}) EXPECT_TRUE(gone(*d));
    frame();
    EXPECT_EQ(copies("spark"), 3);  // each detonated where it was
}

TEST_F(DamageTest, AircraftNameWithoutDamageManagerTakesNothingButStillDetonates) {
    SceneObject& decoy = place("Drone", Vec3(0, 20, 0));
    decoy.addComponent<engine::BoxCollider>();
    decoy.addComponent<DamageControl>();  // not looked at for an aircraft name
    auto* probe = decoy.addComponent<SetDamageProbe>();
    auto& p = projectile(Vec3(0, 20, -1));
    frame();
    p.onCollisionEnter(hitOn(decoy));
    EXPECT_TRUE(probe->received.empty());
    EXPECT_TRUE(gone(p));
}

TEST_F(DamageTest, ContactFiltersLeaveTheProjectileAlone) {
    struct Case {
        const char* struckTag;
        const char* projectileTag;
    };
    for (const Case& c : {Case{"Particle", "Bullet"}, Case{"Bullet", "Bullet"}, Case{"bullet", "bullet"}}) {
        SCOPED_TRACE(std::string(c.struckTag) + " struck by " + c.projectileTag);
        auto& enemy = groundEnemy("Truck", Vec3(0));
        enemy.object().setTag(c.struckTag);
        auto& p = projectile(Vec3(0, 0, -1), 10, false, c.projectileTag);
        frame();
        p.onCollisionEnter(hitOn(enemy.object()));
        EXPECT_TRUE(enemy.received.empty());
        EXPECT_FALSE(gone(p));
        frame();
        EXPECT_EQ(copies("spark"), 0);
        scene().destroy(&p.object());
        scene().destroy(&enemy.object());
        frame();
    }
}

TEST_F(DamageTest, OwnerAndItsPartsAreNeverStruck) {
    SceneObject& heli = place("Player", Vec3(0, 60, 0));
    heli.setTag("Player");
    heli.addComponent<engine::BoxCollider>();
    SceneObject& skid = place("skid", Vec3(0, 59, 0), &heli);
    skid.addComponent<engine::BoxCollider>();
    auto& p = projectile(Vec3(0, 60, 1), 10, true);
    p.Owner = &heli;
    frame();
    p.onCollisionEnter(hitOn(heli));
    p.onCollisionEnter(hitOn(skid));
    EXPECT_FALSE(gone(p));  // no fizzle: it flies on
}

TEST_F(DamageTest, NoReactionToContactWhenSwitchedOff) {
    auto& truck = groundEnemy("Truck", Vec3(0));
    auto& p = projectile(Vec3(0, 0, -1));
    p.HitOnContact = false;
    frame();
    p.onCollisionEnter(hitOn(truck.object()));
    EXPECT_TRUE(truck.received.empty());
    EXPECT_FALSE(gone(p));
}

TEST_F(DamageTest, StrikingThePlayerFizzlesWithoutDamageEvenWhenExplosive) {
    SceneObject& player = place("Player", Vec3(0, 30, 0));
    player.setTag("Player");
    player.addComponent<engine::BoxCollider>();
    player.addComponent<DamageControl>();
    auto* playerProbe = player.addComponent<SetDamageProbe>();
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 30, 5));  // well inside the blast radius
    for (bool explosive : {false, true}) {
        auto& p = projectile(Vec3(0, 30, -1), 30, explosive, "bullet");
        frame();
        p.onCollisionEnter(hitOn(player));
        EXPECT_TRUE(gone(p));
        frame();
    }
    EXPECT_TRUE(playerProbe->received.empty());
    EXPECT_EQ(heli.HP, 100);
    EXPECT_EQ(copies("spark"), 2);  // the hit effect shows all the same
}

TEST_F(DamageTest, ExpiryFizzlesAndNeverExplodes) {
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 30, 3));
    auto& truck = groundEnemy("Truck", Vec3(3, 30, 0));
    auto& p = projectile(Vec3(0, 30, 0), 50, true);
    p.TimeActive = 0.5f;
    const engine::Ref<SceneObject> shot = &p.object();
    frames(25);  // 0.42 s
    EXPECT_FALSE(gone(p));
    frames(10);  // 0.58 s
    EXPECT_FALSE(shot);
    EXPECT_EQ(heli.HP, 100);
    EXPECT_TRUE(truck.received.empty());
    EXPECT_EQ(copies("spark"), 1);
}

TEST_F(DamageTest, RandomisedExpiryLiesBetweenHalfAndAll) {
    std::vector<Damage*> shots;
    for (int i = 0; i < 20; ++i) {
        auto& p = projectile(Vec3(float(i) * 50, 0, 0));
        p.TimeActive = 2;
        p.RandomTimeActive = true;
        shots.push_back(&p);
    }
    frame();
    float lo = 2, hi = 1;
    for (Damage* d : shots) {
        EXPECT_GE(d->TimeActive, 1.0f);
        EXPECT_LE(d->TimeActive, 2.0f);
        lo = std::min(lo, d->TimeActive);
        hi = std::max(hi, d->TimeActive);
    }
    EXPECT_LT(lo, hi);  // really drawn, not one value for all
}

TEST_F(DamageTest, ProjectileIsGoneFiveSecondsAfterItsFirstFrame) {
    auto& p = projectile(Vec3(0, 500, 0));
    const engine::Ref<SceneObject> o = &p.object();
    frames(60 * 5 - 3);
    EXPECT_TRUE(o);
    frames(6);
    EXPECT_FALSE(o);
    EXPECT_EQ(copies("spark"), 0);  // just removed, no effect
}

TEST_F(DamageTest, WaterShowsTheWaterEffectOnlyWhenAHitEffectIsSet) {
    SceneObject& sea = place("Sea", Vec3(0));
    sea.setTag("water");
    sea.addComponent<engine::BoxCollider>()->size = Vec3(1000, 1, 1000);
    for (bool hitEffect : {true, false}) {
        auto& p = projectile(Vec3(0, 1, 0));
        if (!hitEffect) p.Effect.name.clear();
        frame();
        const int before = copies("splash");
        p.onCollisionEnter(hitOn(sea));
        EXPECT_TRUE(gone(p));
        frame();
        EXPECT_EQ(copies("splash") - before, hitEffect ? 1 : 0);
        EXPECT_EQ(copies("spark"), 0);
    }
}

TEST_F(DamageTest, ExplosionDamagesOncePerColliderInRange) {
    // Two colliders on the helicopter, one on the truck, one on a hull whose ship relays; all in range.
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 10, 0));
    heli.object().addComponent<engine::SphereCollider>()->radius = 1;
    auto& truck = groundEnemy("Truck", Vec3(8, 0, 0));
    SceneObject& ship = place("Ship", Vec3(0, 0, 10));
    ship.addComponent<DamageControl>();
    auto* shipProbe = ship.addComponent<SetDamageProbe>();
    SceneObject& hull = place("PatrolBoat", Vec3(0, 0, 10), &ship);
    hull.addComponent<engine::BoxCollider>();
    auto& far = aircraft("Drone", Vec3(0, 10, 60));  // outside the 20-unit radius
    auto& rocket = projectile(Vec3(0, 10, -2.5f), 30, true);
    frame();
    rocket.onCollisionEnter(hitOn(heli.object()));
    EXPECT_EQ(heli.HP, 40);  // two colliders: 2 x 30, and no direct hit on top
    EXPECT_EQ(truck.received, std::vector<int>{30});
    EXPECT_EQ(shipProbe->received, std::vector<int>{30});
    EXPECT_EQ(far.HP, 100);
    EXPECT_TRUE(gone(rocket));
    EXPECT_EQ(Level_Manager::enemyCount, 10);
}

TEST_F(DamageTest, ExplosionFinishingAnAircraftTwiceKillsItOnce) {
    auto& heli = aircraft("f16a", Vec3(0, 10, 0));
    heli.object().addComponent<engine::SphereCollider>()->radius = 1;
    heli.HP = 20;
    auto& rocket = projectile(Vec3(0, 10, -2.5f), 30, true);
    frame();
    rocket.Active();
    EXPECT_EQ(heli.HP, -40);
    EXPECT_EQ(copies("hit_spark"), 2);
    EXPECT_EQ(copies("wreck"), 1);
    EXPECT_EQ(Level_Manager::enemyCount, 9);
}

TEST_F(DamageTest, ExplosionPushesLooseBodiesEvenWithoutAReceiver) {
    // A hull whose ship has no relay, a crate, and a kinematic crate that must not move.
    SceneObject& ship = place("Ship", Vec3(10, 0, 0));
    auto* shipBody = ship.addComponent<engine::RigidBody>();
    shipBody->useGravity = false;
    SceneObject& hull = place("Destroyer", Vec3(10, 0, 0), &ship);
    hull.addComponent<engine::BoxCollider>();
    SceneObject& crate = place("Crate", Vec3(-10, 0, 0));
    crate.addComponent<engine::BoxCollider>();
    auto* crateBody = crate.addComponent<engine::RigidBody>();
    crateBody->useGravity = false;
    SceneObject& fixed = place("Fixed", Vec3(0, 0, 10));
    fixed.addComponent<engine::BoxCollider>();
    auto* fixedBody = fixed.addComponent<engine::RigidBody>();
    fixedBody->isKinematic = true;
    auto& rocket = projectile(Vec3(0, 1, 0), 30, true);
    rocket.ExplosionForce = 1000;
    frame(0.02f);
    rocket.Active();
    frame(0.02f);  // the push acts over the next physics step
    EXPECT_GT(shipBody->velocity().x, 0.1f);
    EXPECT_LT(crateBody->velocity().x, -0.1f);
    EXPECT_GT(crateBody->velocity().y, 0.0f);  // lifted: the centre counts as 3 units lower
    EXPECT_EQ(fixed.transform().position(), Vec3(0, 0, 10));
}

TEST_F(DamageTest, ExplosiveDetonationInWaterStillExplodes) {
    SceneObject& sea = place("Sea", Vec3(0));
    sea.setTag("water");
    sea.addComponent<engine::BoxCollider>()->size = Vec3(1000, 1, 1000);
    auto& boat = groundEnemy("Boat", Vec3(5, 1, 0));
    auto& p = projectile(Vec3(0, 1, 0), 12, true);
    frame();
    p.onCollisionEnter(hitOn(sea));
    EXPECT_EQ(boat.received, std::vector<int>{12});
}

TEST_F(DamageTest, OnlyTheFirstContactCounts) {
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 50, 0));
    auto& p = projectile(Vec3(0, 50, -2), 15);
    frame();
    p.onCollisionEnter(hitOn(heli.object()));
    p.onCollisionEnter(hitOn(heli.object()));  // a second contact in the same physics step
    p.Active();                                // and a missile's own detonation
    EXPECT_EQ(heli.HP, 85);
    EXPECT_EQ(copies("spark"), 1);
}

class FlyingBulletTest : public DamageTest, public ::testing::WithParamInterface<bool> {};

// The shooter as a static collider, and as the helicopter: a body whose collider is on the object.
TEST_P(FlyingBulletTest, BulletBornInsideItsOwnerHitsTheAircraft) {
    auto& heli = aircraft("HelicopterEnemy", Vec3(0, 50, 30));
    SceneObject& shooter = place("Shooter", Vec3(0, 50, 0));
    shooter.addComponent<engine::BoxCollider>()->size = Vec3(3);
    engine::RigidBody* shooterBody = nullptr;
    if (GetParam()) {
        shooterBody = shooter.addComponent<engine::RigidBody>();
        shooterBody->useGravity = false;
    }
    frame(0.02f);
    // Fired like a launcher fires: the copy is live at once, and another shot's aim ray is cast before
    // the projectile's creation step has told the physics to keep it apart from its owner.
    templates.add("shot", [](SceneObject& o) {
        o.setTag("Bullet");
        auto* rb = o.addComponent<engine::RigidBody>();
        rb->useGravity = false;
        rb->continuousCollision = true;
        rb->mass = 5;
        o.addComponent<engine::SphereCollider>()->radius = 0.2f;
        auto* d = o.addComponent<Damage>();
        d->DamageAmount = 15;
        d->Effect.name = "spark";
    });
    SceneObject* fired =
        scene().instantiate("shot", Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));  // inside its owner
    ASSERT_NE(fired, nullptr);
    fired->getComponent<Damage>()->Owner = &shooter;
    const engine::Ref<SceneObject> shot = fired;
    fired->getComponent<engine::RigidBody>()->addForce(Vec3(0, 0, 300 * 5 / 0.02f));  // 300 units per second
    engine::Physics::raycast(Vec3(0, 50, -100), Vec3(0, 0, 1));
    frames(20, 0.02f);
    EXPECT_EQ(heli.HP, 85);
    EXPECT_FALSE(shot);
    EXPECT_EQ(copies("spark"), 1);
    if (shooterBody) {
        EXPECT_EQ(shooterBody->velocity(), Vec3(0));  // never pushed by its own shot
    }
    EXPECT_EQ(shooter.transform().position(), Vec3(0, 50, 0));
}

INSTANTIATE_TEST_SUITE_P(Shooters, FlyingBulletTest, ::testing::Bool());

}  // namespace
