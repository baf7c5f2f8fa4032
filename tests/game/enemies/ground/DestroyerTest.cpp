// The destruction family on tiny enemies: the wreck stage strictly below its threshold, death once
// whatever keeps hitting, what each member switches off, when each one goes, the ship's sinking and the
// soldier's corpse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/damage/DamageControl.h"
#include "game/damage/enemyHealthBar.h"
#include "game/enemies/ground/AntiAirGunControl.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/ShootBullet.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckBehaviours.h"
#include "game/enemies/ground/TruckDestroyer.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::EnemyDestroyer;
using game::Level_Manager;

// Each test builds its own enemy, damages it only through the relay and reads the outcome after a
// frame has run.
class DestroyerTest : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        for (const char* t : {"smoke", "boom", "corpse_a", "corpse_b"}) templates.add(t, [](SceneObject&) {});
    }

    // An enemy of destroyer class D: a relay, a bar, a kinematic body, two anchors, a barrel, a turret and
    // a renderer whose texture turns to "burnt".
    struct Enemy {
        SceneObject* root;
        EnemyDestroyer* destroyer;
        game::enemyHealthBar* bar;
        game::ShootBullet* gun;
        game::RotateTurret* turret;
        engine::MeshRenderer* renderer;
        engine::RigidBody* body;
    };
    // The parts are wired to D's public fields by hand, and blamePos serves both effects: one
    // smoke and one boom template over two anchors give two copies of each. With anchors at 0 the
    // list stays empty.
    template <class D>
    Enemy enemy(const std::string& name = "Enemy", int anchors = 2) {
        Enemy e{};
        e.root = &place(name, Vec3(0, 0, 0));
        e.root->addComponent<game::DamageControl>();
        e.bar = e.root->addComponent<game::enemyHealthBar>();
        e.body = e.root->addComponent<engine::RigidBody>();
        // Starts kinematic, so that a test can tell whether the wreck stage hands the body to the
        // physics.
        e.body->isKinematic = true;
        e.renderer = e.root->addComponent<engine::MeshRenderer>();
        e.renderer->primitive = "box";
        auto* d = e.root->addComponent<D>();
        d->blameParticle = {"smoke"};
        d->destroyParticle = {"boom"};
        for (int i = 0; i < anchors; ++i) d->blamePos.emplace_back(&place("anchor", Vec3(i, 2, 0), e.root));
        d->beChangedRenderer.emplace_back(e.renderer);
        d->destroyedTexture.push_back("burnt");
        SceneObject& barrel = place("barrel", Vec3(0, 2, 1), e.root);
        e.gun = barrel.addComponent<game::ShootBullet>();
        d->sBullet.emplace_back(&barrel);
        SceneObject& top = place("turret", Vec3(0, 2, 0), e.root);
        e.turret = top.addComponent<game::RotateTurret>();
        d->turret.emplace_back(&top);
        e.destroyer = d;
        // A frame passes before the enemy is handed out, so the first hit meets components that
        // have already been through one.
        frame();
        return e;
    }
    // The frame after the damage gives the destroyer its chance to act on the new health, so
    // callers can check the stage as soon as this returns. It cannot be used where two hits have
    // to fall in one frame.
    void hit(SceneObject& o, int damage) {
        o.getComponent<game::DamageControl>()->ApplyDamage(damage);
        frame();
    }
    using Factory = std::function<Enemy()>;
    // Factories rather than finished enemies, because every case needs a new enemy in a new scene.
    // Each captures this fixture and must not outlive it.
    std::vector<std::pair<const char*, Factory>> members() {
        return {{"truck", [this] { return enemy<game::TruckDestroyer>(); }},
                {"gun", [this] { return enemy<game::AntiAirGunDestroyer>(); }},
                {"ship", [this] { return enemy<game::ShipDestroyer>(); }}};
    }
};

TEST_F(DestroyerTest, WreckStageStartsStrictlyBelowItsThresholdAndDeathComesOnce) {
    // The expected values are totals after the hit, not what the hit added: a row that repeats 2,
    // 2, 9 says that nothing new appeared and nothing more was counted.
    struct Step {
        int damage;
        float health;
        int smoke, boom, enemiesLeft;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"down to exactly the threshold, then one more point",
         {{80, 20, 0, 0, 10}, {1, 19, 2, 0, 10}, {10, 9, 2, 0, 10}}},
        {"exactly 0 kills", {{50, 50, 0, 0, 10}, {50, 0, 2, 2, 9}}},
        {"one hit from intact to dead shows both stages", {{100, 0, 2, 2, 9}}},
        {"hits on the dead wreck only lower its health", {{120, -20, 2, 2, 9}, {30, -50, 2, 2, 9}}},
    };
    for (auto& [member, make] : members())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(member) + ": " + c.what);
            // The count is static and SetUp resets it only once per test, so without this line a
            // case that follows a death would start at 9.
            Level_Manager::enemyCount = 10;
            Enemy e = make();
            EXPECT_FLOAT_EQ(e.bar->maximumHealth(), 100);
            for (const Step& s : c.steps) {
                hit(*e.root, s.damage);
                EXPECT_FLOAT_EQ(e.destroyer->health, s.health);
                // The bar stops at 0 while the destroyer's own health runs on: 120 damage leaves
                // -20 in one and 0 in the other.
                EXPECT_FLOAT_EQ(e.bar->currentHealth(), std::max(0.0f, s.health));
                EXPECT_EQ(copies("smoke"), s.smoke);
                EXPECT_EQ(copies("boom"), s.boom);
                EXPECT_EQ(Level_Manager::enemyCount, s.enemiesLeft);
            }
            // A new scene clears away the enemy and its effects, so that copies() starts from 0 in
            // the next case; the template source then has to be attached again.
            engine.setScene(std::make_unique<engine::Scene>("next"));
            scene().setTemplateSource(&templates);
        }
}

TEST_F(DestroyerTest, WreckedTruckStopsAndFallsToThePhysicsButFiresOnUntilItDies) {
    Enemy e = enemy<game::TruckDestroyer>("Truck");
    auto* drive = e.root->addComponent<game::TruckBehaviours>();
    frame();
    // 100 - 85 leaves 15, below the threshold of 20 but above 0, so this is the wreck stage alone.
    hit(*e.root, 85);
    EXPECT_FALSE(drive->enabled());
    EXPECT_FALSE(e.body->isKinematic);
    EXPECT_EQ(e.renderer->texture, "burnt");
    EXPECT_TRUE(e.gun->enabled());
    EXPECT_TRUE(e.turret->enabled());
    // The effects stand in the world where the anchors were, not on the truck.
    SceneObject* smoke = scene().find("smoke(Clone)");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->parent(), nullptr);
    EXPECT_EQ(smoke->transform().position(), Vec3(0, 2, 0));

    hit(*e.root, 15);
    EXPECT_FALSE(e.gun->enabled());
    EXPECT_FALSE(e.turret->enabled());
}

TEST_F(DestroyerTest, EachMemberLeavesTheSceneOnItsOwnDelay) {
    struct Case {
        const char* what;
        std::function<Enemy()> make;
        float gone;
    };
    const std::vector<Case> cases{{"truck", [this] { return enemy<game::TruckDestroyer>(); }, 3},
                                  {"gun", [this] { return enemy<game::AntiAirGunDestroyer>(); }, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy e = c.make();
        // The reference turns false once the object is destroyed, where the raw pointer in e would
        // dangle.
        engine::Ref<SceneObject> root = e.root;
        hit(*e.root, 100);
        // For the truck 3 * 10 - 2 = 28 frames make 2.8 s and three more make 3.1 s, so the
        // removal must fall between the two; the margin keeps rounding of the summed frame times
        // from deciding the result.
        frames(static_cast<int>(c.gone * 10) - 2, 0.1f);
        EXPECT_TRUE(root);
        frames(3, 0.1f);
        EXPECT_FALSE(root);
    }
}

TEST_F(DestroyerTest, DeadGunStopsAimingAndTakingDamageThroughItsRelay) {
    Enemy e = enemy<game::AntiAirGunDestroyer>("AA Gun");
    auto* aim = e.root->addComponent<game::AntiAirGunControl>();
    frame();
    hit(*e.root, 90);
    EXPECT_TRUE(aim->enabled());  // wrecked, still aiming
    EXPECT_TRUE(e.gun->enabled());
    hit(*e.root, 10);
    EXPECT_FALSE(aim->enabled());
    EXPECT_FALSE(e.root->getComponent<game::DamageControl>()->enabled());
    EXPECT_FALSE(e.gun->enabled());
}

TEST_F(DestroyerTest, DeadShipSinksWithItsExplosionsAndGoesBelowMinusTen) {
    // The foam stands in the world and is never handed to the destroyer, which has to reach the
    // emitter itself.
    SceneObject& foam = place("water_foam", Vec3(0));
    auto* emitter = foam.addComponent<engine::ParticleEmitter>();
    Enemy e = enemy<game::ShipDestroyer>("Ship");
    auto* patrol = e.root->addComponent<game::PatrolMoveController>();
    frame();
    hit(*e.root, 90);
    EXPECT_FALSE(patrol->enabled());
    EXPECT_TRUE(e.body->isKinematic);  // a ship's bodies are left alone
    EXPECT_TRUE(emitter->emit);

    // Dies while time stands: no sinking until it runs again.
    engine::Time::setTimeScale(0);
    hit(*e.root, 10);
    EXPECT_FALSE(emitter->emit);
    EXPECT_FALSE(e.gun->enabled());
    EXPECT_FALSE(e.turret->enabled());
    SceneObject* boom = scene().find("boom(Clone)");
    ASSERT_NE(boom, nullptr);
    // Unlike the truck's smoke, these explosions hang under the enemy and go down with it.
    EXPECT_EQ(boom->parent(), e.root);
    frames(30);
    EXPECT_EQ(e.root->transform().position(), Vec3(0));
    engine::Time::setTimeScale(1);

    engine::Ref<SceneObject> ship = e.root;
    frames(10, 0.1f);  // 1 s at 1.5 units a second, heeling over about its forward axis
    EXPECT_NEAR(ship->transform().position().y, -1.5f, 1e-3f);
    EXPECT_NEAR(ship->transform().eulerAngles().z, 5.0f, 0.05f);
    frames(21, 0.1f);  // 3 s after death the explosions have gone
    EXPECT_EQ(copies("boom"), 0);
    // 10 / 1.5 = 6.67 s in all: still there at 6.6 s, gone in the frame that passes -10.
    frames(35, 0.1f);
    // 10 + 21 + 35 frames of 0.1 s are 6.6 s, which puts y at about -9.9; one more frame takes it
    // to -10.05.
    ASSERT_TRUE(ship);
    EXPECT_GT(ship->transform().position().y, -10.0f);
    frame(0.1f);
    EXPECT_FALSE(ship);
}

// No anchors means no place for an effect. The single hit of 100 still goes through both stages,
// so the body is released and the death is counted as usual.
TEST_F(DestroyerTest, WithoutAnchorsNoEffectsAppearAndTheRestHappens) {
    Enemy e = enemy<game::TruckDestroyer>("Truck", 0);
    hit(*e.root, 100);
    EXPECT_EQ(copies("smoke") + copies("boom"), 0);
    EXPECT_FALSE(e.body->isKinematic);
    EXPECT_FALSE(e.gun->enabled());
    EXPECT_EQ(Level_Manager::enemyCount, 9);
}

// Differs from the vehicles, which die at exactly 0. The soldier has 10 points, so a hit of 10
// leaves it standing with an empty bar and the next point kills it.
TEST_F(DestroyerTest, SoldierStandsAtExactlyZeroAndLeavesACorpseBelowIt) {
    SceneObject& o = place("Soldier", Vec3(5, 0, 5));
    o.transform().setEulerAngles(Vec3(0, 30, 0));
    o.addComponent<game::DamageControl>();
    auto* bar = o.addComponent<game::enemyHealthBar>();
    auto* d = o.addComponent<game::SoldierDestroyer>();
    d->deadSoldier = {{"corpse_a"}, {"corpse_b"}};
    engine::Ref<SceneObject> soldier = &o;
    frame();
    hit(o, 10);
    ASSERT_TRUE(soldier);
    EXPECT_FLOAT_EQ(bar->currentHealth(), 0);
    EXPECT_EQ(Level_Manager::enemyCount, 10);

    // Both hits arrive before the next frame; one corpse and a count of 9 show that the second is
    // not taken for a second death.
    o.getComponent<game::DamageControl>()->ApplyDamage(1);
    o.getComponent<game::DamageControl>()->ApplyDamage(1);  // a second hit in the same frame
    frame();
    EXPECT_FALSE(soldier);
    EXPECT_EQ(Level_Manager::enemyCount, 9);
    EXPECT_EQ(copies("corpse_a") + copies("corpse_b"), 1);
    // Either corpse may be chosen, so the name is taken from whichever template has a copy.
    SceneObject* corpse = scene().find(copies("corpse_a") ? "corpse_a(Clone)" : "corpse_b(Clone)");
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->transform().position(), Vec3(5, 0, 5));
    EXPECT_NEAR(corpse->transform().eulerAngles().y, 30, 1e-3f);
    frames(31, 0.1f);
    EXPECT_EQ(copies("corpse_a") + copies("corpse_b"), 0);
}

}  // namespace
