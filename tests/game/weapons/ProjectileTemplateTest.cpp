// The projectile templates of the game's content: each loads, is a fast body with swept collision, a
// small collider, an impact component and something to see; the gun outruns the rockets; enemy shots
// fly by their movers, placed without a push.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Layers.h"
#include "engine/io/Content.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/GameTypes.h"
#include "game/damage/Damage.h"
#include "game/weapons/GuidedMover.h"
#include "game/weapons/MoverBullet.h"
#include "tests/game/weapons/WeaponScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

class ProjectileTemplateTest : public weapontest::WeaponScene {
  protected:
    void SetUp() override {
        WeaponScene::SetUp();
        engine::registerEngineComponents();
        game::registerGameComponents();
        content = std::make_unique<engine::Content>(kContent);
        library = std::make_unique<engine::TemplateLibrary>(*content);
        scene().setTemplateSource(library.get());
    }
    void TearDown() override {
        scene().setTemplateSource(nullptr);
        WeaponScene::TearDown();
    }
    std::unique_ptr<engine::Content> content;
    std::unique_ptr<engine::TemplateLibrary> library;
};

struct Expect {
    const char* name;
    const char* tag;
    bool explosive;
    bool flownByMover;  // enemy shots and guided missiles get their speed from their mover
};

const Expect kTemplates[] = {
    {"bullet_normal", "Bullet", false, false},
    {"bullet_minirocket", "Bullet", true, false},
    {"bullet_guidemissile", "Bullet", true, true},
    {"bullet_enemy", "bullet", false, true},
    {"bullet_enemy air", "bullet", false, true},
    {"bullet_rocket enemy", "missile", false, true},
    {"bullet_guidemissile enemy", "missile", false, true},
};

TEST_F(ProjectileTemplateTest, EveryProjectileIsASweptBodyWithAnImpactComponentAndSomethingToSee) {
    for (const Expect& e : kTemplates) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(library->check(e.name).empty());
        SceneObject* p = scene().instantiate(e.name, Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name(), std::string(e.name) + "(Clone)");  // the name the hit rules test
        EXPECT_EQ(p->tag(), e.tag);
        // Off the ray casts: the aim ray and the shooters' view rays do not stop at projectiles.
        EXPECT_EQ(p->layer(), engine::Layers::kIgnoreRaycast);
        auto* body = p->getComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->continuousCollision);
        auto* sphere = p->getComponent<engine::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_LE(sphere->radius, 1.0f);
        auto* damage = p->getComponent<game::Damage>();
        ASSERT_NE(damage, nullptr);
        EXPECT_EQ(damage->Explosive, e.explosive);
        EXPECT_FALSE(damage->Effect.empty());  // a spark or an explosion where it strikes
        EXPECT_FALSE(damage->EffectWater.empty());
        EXPECT_FALSE(p->getComponentsInChildren<engine::MeshRenderer>(true).empty());
        EXPECT_FALSE(p->getComponentsInChildren<engine::ParticleEmitter>(true).empty());
        const bool hasMover = p->getComponent<game::MoverBullet>() != nullptr ||
                              p->getComponent<game::GuidedMover>() != nullptr;
        EXPECT_EQ(hasMover, e.flownByMover);
    }
    EXPECT_TRUE(engine::Log::errors().empty());
}

TEST_F(ProjectileTemplateTest, GunReachesTheAimPointBeforeTheRocketsDo) {
    // Launch speed = aim distance × force × 0.02 s / mass, so the time to the aim point is
    // mass / (force × 0.02) whatever the distance; with the helicopter's forces (gun 600, rockets 300):
    auto timeToAim = [&](const char* name, float force) {
        SceneObject* p = scene().instantiate(name, Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
        return p->getComponent<engine::RigidBody>()->mass / (force * 0.02f);
    };
    const float gun = timeToAim("bullet_normal", 600);
    const float rockets = timeToAim("bullet_minirocket", 300);
    EXPECT_GT(gun, 0.2f);  // still seen in flight
    EXPECT_LT(gun, 0.6f);
    EXPECT_GT(rockets, gun * 1.5f);
    EXPECT_LT(rockets, 2.0f);
}

TEST_F(ProjectileTemplateTest, GuidedMissilesHomeOnTheirTargetsAndBurstOnContact) {
    struct Case {
        const char* missile;
        const char* targetName;
        const char* targetTag;
    };
    const Case cases[] = {
        {"bullet_guidemissile", "HelicopterEnemy", "Enemy"},  // handed its target by the launcher
        {"bullet_guidemissile enemy", "Player", "Player"},    // takes the helicopter itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missile);
        engine.setScene(std::make_unique<engine::Scene>("homing"));
        scene().setTemplateSource(library.get());
        // Off to the side and above: the missile has to turn to reach it. The box is the helicopter's:
        // the enemy missile steers 2 units above its middle, so its collider must reach down to the roof.
        SceneObject& target = place(c.targetName, {40, 70, 90});
        target.setTag(c.targetTag);
        target.addComponent<engine::BoxCollider>()->size = Vec3(3, 2.5f, 10);
        SceneObject* m = scene().instantiate(c.missile, Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(m, nullptr);
        auto* mover = m->getComponent<game::GuidedMover>();
        if (!mover->Target) mover->Target = &target;
        const float lifeTime = mover->LifeTime;  // the mover goes with the missile
        const engine::Ref<SceneObject> missile(m);
        float closest = 1e9f;
        float goneAt = -1;
        const float start = engine::Time::time();
        for (int i = 0; i < 6 * 60 && goneAt < 0; ++i) {
            frame();
            if (!missile) {
                goneAt = engine::Time::time() - start;
                break;
            }
            closest = std::min(closest,
                               glm::length(missile->transform().position() - target.transform().position()));
        }
        EXPECT_LT(closest, 8.0f);
        ASSERT_GT(goneAt, 0);
        EXPECT_LT(goneAt, lifeTime - 0.5f);  // burst on the target, before its own detonation
        EXPECT_TRUE(target.alive());
    }
}

TEST_F(ProjectileTemplateTest, EnemyShotsPlacedWithoutAPushFlyWhereTheyPoint) {
    for (const char* name : {"bullet_enemy", "bullet_enemy air", "bullet_rocket enemy"}) {
        SCOPED_TRACE(name);
        engine.setScene(std::make_unique<engine::Scene>("shots"));
        scene().setTemplateSource(library.get());
        SceneObject* p = scene().instantiate(name, Vec3(0, 50, 0), engine::math::euler(0, 90, 0));
        ASSERT_NE(p, nullptr);
        frames(30);
        const Vec3 pos = p->transform().position();
        const float speed = p->getComponent<game::MoverBullet>()->Speed;
        EXPECT_NEAR(pos.x, speed * 0.5f, speed * 0.05f);
        EXPECT_NEAR(pos.y, 50, 0.01f);
        EXPECT_NEAR(pos.z, 0, 0.01f);
    }
}

}  // namespace
