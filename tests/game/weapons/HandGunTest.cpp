// The trigger-held guns and the crosshair: trigger edges, interval, own magazine, muzzle pairs, owners,
// the aim point for several screen and texture sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/DefaultTextures.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Texture.h"
#include "game/core/GlobalGameState.h"
#include "game/weapons/BulletCS.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/MissileCS.h"
#include "game/weapons/MoverBullet.h"
#include "tests/game/weapons/WeaponScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class HandGunTest : public weapontest::WeaponScene {
  protected:
    void SetUp() override {
        WeaponScene::SetUp();
        templates.add("round", [](SceneObject& o) {
            o.addComponent<game::MoverBullet>();
            auto* b = o.addComponent<engine::RigidBody>();
            b->useGravity = false;
        });
    }
    // A gun on a turret on a vehicle, with muzzles left and right.
    template <class Gun>
    Gun& gun(SceneObject*& vehicle) {
        vehicle = &scene().create("vehicle");
        SceneObject& turret = scene().create("turret", vehicle);
        auto* g = turret.addComponent<Gun>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& m = scene().create("muzzle" + std::to_string(i), &turret);
            m.transform().setLocalPosition(Vec3(i == 0 ? -1.0f : 1.0f, 0, 2));
            g->bulletpos.emplace_back(&m);
        }
        return *g;
    }
};

TEST_F(HandGunTest, HeldTriggerFiresPairsAtTheIntervalFromItsOwnMagazine) {
    SceneObject* vehicle = nullptr;
    auto& g = gun<game::BulletCS>(vehicle);
    g.bullet = {"round"};
    g.bulletCount = 3;
    game::GlobalGameState::c_bulletCount = 10;
    frames(12);  // 0.2 s: past the first interval

    g.SetTriggerState(true);  // fires at once
    EXPECT_EQ(copies("round"), 2);
    EXPECT_EQ(g.bulletCount, 2);
    g.SetTriggerState(true);  // no change of state: nothing
    EXPECT_EQ(copies("round"), 2);

    frames(6);  // 0.1 s: within the interval
    EXPECT_EQ(copies("round"), 2);
    frames(6);
    EXPECT_EQ(copies("round"), 4);
    frames(30);  // magazine empty after the third shot
    EXPECT_EQ(copies("round"), 6);
    EXPECT_EQ(g.bulletCount, 0);
    EXPECT_EQ(game::GlobalGameState::c_bulletCount, 10);  // the mission's ammunition is not touched

    g.SetTriggerState(false);
    g.Reload();
    EXPECT_EQ(g.bulletCount, 40);
    frames(30);
    EXPECT_EQ(copies("round"), 6);  // trigger released
}

TEST_F(HandGunTest, BulletsBelongToTheRootAndTakeItsVelocityPlusThePush) {
    SceneObject* vehicle = nullptr;
    auto& g = gun<game::BulletCS>(vehicle);
    g.bullet = {"round"};
    g.forceShoot = 50;
    g.unlimitedAmmo = true;
    auto* body = vehicle->addComponent<engine::RigidBody>();
    body->useGravity = false;
    frames(12);
    body->setVelocity({10, 0, 0});
    g.SetTriggerState(true);
    int n = 0;
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "round(Clone)") return;
        ++n;
        EXPECT_EQ(o.getComponent<game::MoverBullet>()->Owner.get(), vehicle);
        EXPECT_LT(glm::length(o.transform().forward() - Vec3(0, 0, 1)), 1e-5f);  // spread 0
    });
    EXPECT_EQ(n, 2);
    frame(0.02f);
    // The push acts over one physics step: 50 × 0.02 / mass 1 = 1 unit per second along the nose.
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "round(Clone)") return;
        const Vec3 v = o.getComponent<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.x, 10, 1e-3f);
        EXPECT_NEAR(v.z, 1, 1e-3f);
    });
    EXPECT_EQ(g.bulletCount, 40);  // unlimited: never spent
}

TEST_F(HandGunTest, MissilePodLaunchesPairsTurnedAsItself) {
    SceneObject* vehicle = nullptr;
    auto& g = gun<game::MissileCS>(vehicle);
    g.missileObj = {"round"};
    g.bulletCount = 1;
    g.object().transform().setRotation(engine::math::euler(0, 90, 0));
    g.bulletpos[1]->transform().setLocalRotation(engine::math::euler(0, 45, 0));  // ignored
    frames(12);
    g.SetTriggerState(true);
    EXPECT_EQ(copies("round"), 2);
    scene().forEach([&](SceneObject& o) {
        if (o.name() == "round(Clone)") {
            EXPECT_LT(glm::length(o.transform().forward() - Vec3(1, 0, 0)), 1e-5f);
        }
    });
    frames(30);
    EXPECT_EQ(copies("round"), 2);
    EXPECT_EQ(g.bulletCount, 0);
}

TEST_F(HandGunTest, CrosshairAimPointIsTheCentreOfItsSquare) {
    struct Case {
        int w, h, tw, th;
        float x, y;
    };
    // x = W/2 - tw/2 + H/30, y = H/2 + th - H/30 (whole-pixel halves truncate).
    const Case cases[] = {
        {1280, 720, 64, 64, 640 - 32 + 24, 360 + 64 - 24},
        {1281, 721, 33, 17, 640 - 16 + 721 / 30.f, 360 + 17 - 721 / 30.f},
        {800, 480, 0, 0, 400 + 16, 240 - 16},  // no texture
    };
    // The engine's own crosshair is drawn on first use.
    auto own = engine::guiTexture("crosshair");
    ASSERT_NE(own, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::set(c.w, c.h);
        engine.setScene(std::make_unique<engine::Scene>("crosshair"));
        auto* ch = scene().create("Player").addComponent<game::Crosshair>();
        ch->crosshairTexture = c.tw > 0 ? "test crosshair " + std::to_string(c.tw) : "";
        if (c.tw > 0)
            engine::TextureLibrary::instance().add(
                engine::Texture::solid(ch->crosshairTexture, engine::Vec4(1), c.tw, c.th));
        frame();
        EXPECT_NEAR(ch->AimPoint().x, c.x, 1e-3f);
        EXPECT_NEAR(ch->AimPoint().y, c.y, 1e-3f);
    }
    engine::Screen::set(1280, 720);
    engine.setScene(std::make_unique<engine::Scene>("crosshair"));
    auto* ch = scene().create("Player").addComponent<game::Crosshair>();  // default texture
    frame();
    EXPECT_NEAR(ch->AimPoint().x, 640 - own->width() / 2 + 24, 1e-3f);
    EXPECT_NEAR(ch->AimPoint().y, 360 + own->height() - 24, 1e-3f);
}

}  // namespace
