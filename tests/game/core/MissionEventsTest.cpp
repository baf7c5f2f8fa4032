// The mission's event reports: which kind each counted enemy is, shots of the helicopter that count as
// hits (once per shot, living counted enemies only), kills with their kind and place, and listeners that
// may leave while they are being called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/core/MissionEvents.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/enemies/air/DronePropellerRotate.h"
#include "game/enemies/air/FlightSystem.h"
#include "game/enemies/air/HelicopterBehaviourF.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckDestroyer.h"
#include "tests/game/damage/DamageScene.h"

namespace {

using damagetest::DamageScene;
using engine::SceneObject;
using engine::Vec3;
using game::mission::EnemyKind;
using game::mission::MissionEvents;
using game::mission::Weapon;

// Writes down every call it gets.
struct Recorder : game::mission::Listener {
    std::vector<std::string> calls;
    bool leaveOnFirstCall = false;
    // The call is stored before the recorder leaves, so a leaving recorder still holds the call
    // that made it leave. The removal then happens while MissionEvents is in the middle of calling
    // its listeners.
    void note(std::string s) {
        calls.push_back(std::move(s));
        if (leaveOnFirstCall) MissionEvents::removeListener(this);
    }
    void onShotFired(Weapon w) override { note("shot " + std::string(game::mission::reportKey(w))); }
    void onShotHit(Weapon w, EnemyKind k, const Vec3&) override {
        note("hit " + std::string(game::mission::reportKey(w)) + " " +
             std::string(game::mission::displayName(k)));
    }
    // The place is cut down to a whole x, which is enough to tell two kills apart in the text: a
    // soldier at (40, 0, 0) gives "at x 40".
    void onEnemyKilled(EnemyKind k, const Vec3& at) override {
        note("kill " + std::string(game::mission::displayName(k)) + " at x " +
             std::to_string(static_cast<int>(at.x)));
    }
    void onPlayerDamaged(float amount, const std::optional<Vec3>&) override {
        note("damage " + std::to_string(static_cast<int>(amount)));
    }
};

class MissionEventsTest : public DamageScene {
  protected:
    // The tally is static and would carry over from one test to the next, so it is cleared here.
    // Listeners survive a reset, which is why TearDown has to take them off itself.
    void SetUp() override {
        DamageScene::SetUp();
        MissionEvents::reset();
    }
    // Both recorders are members of the fixture and die with it, so a registration left behind
    // would point at a dead object in the next test. They are removed whether or not the test
    // added them, and even if one has already left by itself.
    void TearDown() override {
        MissionEvents::removeListener(&recorder);
        MissionEvents::removeListener(&second);
        DamageScene::TearDown();
    }
    // Places a shot that has no body and does not fly; the test delivers its impact by calling
    // onCollisionEnter. An empty `weapon` marks a shot that is not the helicopter's.
    game::Damage& shot(const Vec3& pos, std::optional<Weapon> weapon, bool explosive, int amount = 30) {
        SceneObject& p = place("bullet_minirocket(Clone)", pos);
        p.setTag("Bullet");
        auto* d = p.addComponent<game::Damage>();
        d->DamageAmount = amount;
        d->Explosive = explosive;
        d->ExplosionRadius = 20;
        d->shotOf = weapon;
        return *d;
    }
    // Health is 10, so the default shot of 30 kills at once while a shot of 5 does not. The
    // collider is what a blast finds, and DamageControl is the relay that passes the damage on.
    SceneObject& soldier(const Vec3& pos) {
        SceneObject& s = place("Soldier", pos);
        s.addComponent<engine::BoxCollider>();
        s.addComponent<game::DamageControl>();
        s.addComponent<game::SoldierDestroyer>()->health = 10;
        return s;
    }
    // Builds the contact by hand, so no physics step has to bring the two together. The object
    // should have its collider by now, since the contact carries whatever getComponent finds.
    static engine::Collision hitOn(SceneObject& o) {
        engine::Collision c;
        c.other = &o;
        c.collider = o.getComponent<engine::Collider>();
        return c;
    }
    Recorder recorder;
    Recorder second;
};

TEST_F(MissionEventsTest, EachCountedClassAndObjectGivesItsKind) {
    struct Case {
        const char* name;
        // Returns the component that holds the object's life, because that is the one kindOf is
        // asked about below; a behaviour component added beside it is not returned.
        std::function<engine::Component*(SceneObject&)> add;
        std::optional<EnemyKind> kind;
    };
    // Ship and Boat carry the same component, so only the name separates them. "f16a_off" has no
    // FlightSystem and must still be a Jet, and the crate can take damage but has no kind.
    const std::vector<Case> cases = {
        {"Truck 3", [](SceneObject& o) { return o.addComponent<game::TruckDestroyer>(); }, EnemyKind::Truck},
        {"AA Gun 1", [](SceneObject& o) { return o.addComponent<game::AntiAirGunDestroyer>(); },
         EnemyKind::AAGun},
        {"Ship 2", [](SceneObject& o) { return o.addComponent<game::ShipDestroyer>(); }, EnemyKind::Ship},
        {"Boat 4", [](SceneObject& o) { return o.addComponent<game::ShipDestroyer>(); }, EnemyKind::Boat},
        {"Soldier 1", [](SceneObject& o) { return o.addComponent<game::SoldierDestroyer>(); },
         EnemyKind::Soldier},
        {"HelicopterEnemy",
         [](SceneObject& o) {
             o.addComponent<game::HelicopterBehaviourF>();
             return o.addComponent<game::DamageManager>();
         },
         EnemyKind::Helicopter},
        {"Drone",
         [](SceneObject& o) {
             o.addComponent<game::DronePropellerRotate>();
             return o.addComponent<game::DamageManager>();
         },
         EnemyKind::Drone},
        {"f16a",
         [](SceneObject& o) {
             o.addComponent<game::FlightSystem>();
             return o.addComponent<game::DamageManager>();
         },
         EnemyKind::Jet},
        {"f16a_off", [](SceneObject& o) { return o.addComponent<game::DamageManager>(); }, EnemyKind::Jet},
        {"Crate", [](SceneObject& o) { return o.addComponent<game::DamageControl>(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = place(c.name, Vec3(0));
        engine::Component* life = c.add(o);
        // The two lookups start from different ends, one from the life component and one from the
        // object, and must agree, also on the empty answer for the crate.
        EXPECT_EQ(game::mission::kindOf(*life), c.kind);
        EXPECT_EQ(game::mission::livingKindOf(o), c.kind);
    }
    EXPECT_EQ(game::mission::displayName(EnemyKind::AAGun), "AA GUN");
    EXPECT_EQ(game::mission::displayName(Weapon::GuidedMissiles), "GUIDED MISSILES");
}

TEST_F(MissionEventsTest, AnExplosiveShotIsOneHitAndItsKillIsReportedWithKindAndPlace) {
    MissionEvents::addListener(&recorder);
    // The rocket goes off at x 42 with a radius of 20, so both soldiers, 2 units away on either
    // side, are in the blast. It strikes the crate, which has no kind, so the hit must come from
    // the enemies in the blast and not from the object struck.
    soldier(Vec3(40, 0, 0));
    soldier(Vec3(44, 0, 0));
    SceneObject& crate = place("Crate", Vec3(42, 0, 0));
    crate.addComponent<engine::BoxCollider>();
    crate.addComponent<game::DamageControl>();
    frame();
    game::Damage& rocket = shot(Vec3(42, 0, 0), Weapon::Rockets, true);
    frame();
    rocket.onCollisionEnter(hitOn(crate));
    frame();

    const auto& t = MissionEvents::tally();
    EXPECT_EQ(t.hitsOf(Weapon::Rockets), 1);  // two enemies in the blast, one shot
    EXPECT_EQ(t.killsOf(EnemyKind::Soldier), 2);
    EXPECT_EQ(t.totalKills(), 2);
    // The order matters as well: the single hit comes before the kills, and the crate adds no
    // line.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"hit rockets SOLDIER", "kill SOLDIER at x 40",
                                                        "kill SOLDIER at x 44"}));
}

TEST_F(MissionEventsTest, OnlyTheHelicoptersShotsOnLivingCountedEnemiesAreHits) {
    SceneObject& a = soldier(Vec3(0, 0, 0));
    SceneObject& crate = place("Crate", Vec3(100, 0, 0));
    crate.addComponent<engine::BoxCollider>();
    crate.addComponent<game::DamageControl>();
    frame();
    // With 5 damage against 10 health the soldier outlives this shot, so the gun shot further down
    // still finds a living target.
    shot(Vec3(0, 0, -1), std::nullopt, false, 5).onCollisionEnter(hitOn(a));       // an enemy's shot
    shot(Vec3(100, 0, -1), Weapon::Gun, false, 5).onCollisionEnter(hitOn(crate));  // counts nothing
    EXPECT_EQ(MissionEvents::tally().hitsOf(Weapon::Gun), 0);
    // The killing shot itself counts as a hit, so whether the target lives has to be decided
    // before the damage is applied.
    shot(Vec3(0, 0, -1), Weapon::Gun, false, 20).onCollisionEnter(hitOn(a));  // kills it
    EXPECT_EQ(MissionEvents::tally().hitsOf(Weapon::Gun), 1);
    shot(Vec3(0, 0, -1), Weapon::Gun, false, 5).onCollisionEnter(hitOn(a));  // the body, already dead
    EXPECT_EQ(MissionEvents::tally().hitsOf(Weapon::Gun), 1);
    EXPECT_EQ(MissionEvents::tally().killsOf(EnemyKind::Soldier), 1);
}

TEST_F(MissionEventsTest, ListenersMayLeaveDuringACallAndResetClearsOnlyTheTally) {
    recorder.leaveOnFirstCall = true;
    MissionEvents::addListener(&recorder);
    // Added after the recorder that leaves, so its turn is still to come when the list changes. It
    // must get "shot gun" all the same, and only once although it is added twice.
    MissionEvents::addListener(&second);
    MissionEvents::addListener(&second);  // once only
    MissionEvents::shotFired(Weapon::Gun);
    MissionEvents::playerDamaged(0, std::nullopt);  // costs nothing: not a hit taken
    MissionEvents::playerDamaged(15, Vec3(1, 2, 3));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"shot gun"});
    EXPECT_EQ(second.calls, (std::vector<std::string>{"shot gun", "damage 15"}));
    EXPECT_EQ(MissionEvents::tally().damageTaken, 15);
    // One hit of 15 was taken; the call with 0 raised neither number and reached no listener.
    EXPECT_EQ(MissionEvents::tally().timesHit, 1);
    MissionEvents::reset();
    EXPECT_EQ(MissionEvents::tally().shotsOf(Weapon::Gun), 0);
    // The second recorder was not added again after the reset, so getting this call shows that it
    // is still registered.
    MissionEvents::shotFired(Weapon::Rockets);
    EXPECT_EQ(second.calls.back(), "shot rockets");
}

}  // namespace
