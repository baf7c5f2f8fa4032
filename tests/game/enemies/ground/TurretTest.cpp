// Turrets and anti-aircraft guns: the range edge, the pose held out of range, the class without a
// range, the barrel that snaps onto the helicopter while the body lags, and a frozen clock.
#include <gtest/gtest.h>

#include "game/enemies/ground/AntiAirGunControl.h"
#include "game/enemies/ground/RotateTurret.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class TurretTest : public groundtest::GroundScene {
  protected:
    float yawOf(const SceneObject& o) { return o.transform().eulerAngles().y; }

    // A gun at the origin: the body turns, the barrel on it points.
    game::AntiAirGunControl& gun(float range) {
        SceneObject& root = place("AA Gun", Vec3(0));
        SceneObject& body = place("body", Vec3(0, 1, 0), &root);
        SceneObject& barrel = place("barrel", Vec3(0, 2, 0), &body);
        auto* g = root.addComponent<game::AntiAirGunControl>();
        g->gunBody = &body;
        g->gunTurret = &barrel;
        g->shootableDistance = range;
        return *g;
    }
};

TEST_F(TurretTest, TurretTurnsTowardTheHelicopterOnlyWithinTheRangeOfItsClass) {
    struct Case {
        int kind;
        float distance;
        bool turns;
    };
    const Case cases[] = {
        {0, 200, true}, {0, 200.5f, false}, {1, 150, true}, {1, 150.5f, false}, {2, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.distance);
        SceneObject& t = place("turret", Vec3(0));
        t.addComponent<game::RotateTurret>()->kind = c.kind;
        place("Player", Vec3(c.distance, 0, 0));  // due right
        frames(60);
        if (c.turns)
            EXPECT_NEAR(yawOf(t), 90, 0.5f);
        else
            EXPECT_NEAR(yawOf(t), 0, 1e-3f);
        engine.setScene(std::make_unique<engine::Scene>("next"));
    }
}

TEST_F(TurretTest, TurretClosesEightTimesTheFrameOfTheRemainingAngleAndHoldsItsPoseOutOfRange) {
    SceneObject& t = place("turret", Vec3(0));
    t.addComponent<game::RotateTurret>();
    SceneObject& heli = place("Player", Vec3(100, 30, 0));
    frame(1 / 16.f);
    EXPECT_NEAR(yawOf(t), 90 * 0.5f, 0.01f);
    EXPECT_NEAR(t.transform().eulerAngles().x, 0, 1e-3f);  // turns about its own up axis only
    heli.transform().setPosition(Vec3(-300, 0, 0));
    frames(30);
    EXPECT_NEAR(yawOf(t), 45, 0.01f);
    heli.transform().setPosition(Vec3(0, 0, -100));  // back in range, behind: resumes from 45
    frame(1 / 16.f);
    EXPECT_NEAR(yawOf(t), 45 + 135 * 0.5f, 0.01f);
}

TEST_F(TurretTest, GunBodyLagsWhileItsBarrelLooksStraightAtTheHelicopter) {
    game::AntiAirGunControl& g = gun(300);
    place("Player", Vec3(100, 100, 0));
    frame(1 / 16.f);
    EXPECT_NEAR(yawOf(*g.gunBody), 45, 0.01f);
    const engine::Transform& barrel = g.gunTurret->transform();
    const Vec3 toHeli = engine::math::normalized(Vec3(100, 100, 0) - barrel.position());
    EXPECT_GT(glm::dot(barrel.forward(), toHeli), 0.9999f);

    // Time stands: the body stops turning, the barrel still follows.
    engine::Time::setTimeScale(0);
    scene().find("Player")->transform().setPosition(Vec3(0, 100, 100));
    frame();
    EXPECT_NEAR(yawOf(*g.gunBody), 45, 0.01f);
    const Vec3 toHeli2 = engine::math::normalized(Vec3(0, 100, 100) - barrel.position());
    EXPECT_GT(glm::dot(barrel.forward(), toHeli2), 0.9999f);
}

TEST_F(TurretTest, GunWithoutARangeNeverTurns) {
    game::AntiAirGunControl& g = gun(0);
    place("Player", Vec3(10, 10, 0));
    frames(30);
    EXPECT_NEAR(yawOf(*g.gunBody), 0, 1e-3f);
    EXPECT_GT(g.gunTurret->transform().forward().z, 0.9999f);
}

}  // namespace
