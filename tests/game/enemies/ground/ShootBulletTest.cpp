// Enemy barrels: the range set by the vessel class, the clear-view test, the burst rhythm on the game
// clock, where the shots go and whose they are.
#include <gtest/gtest.h>

#include <vector>

#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/enemies/ground/ShootBullet.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class ShootBulletTest : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        templates.add("shot", [this](SceneObject& o) {
            o.addComponent<game::Damage>();
            shotTimes.push_back(engine::Time::time());
        });
    }
    // A barrel 1 unit above a vehicle at the origin; the vehicle takes damage, so shots are its own.
    game::ShootBullet& barrel(int kind = 0) {
        vehicle = &place("Truck", Vec3(0));
        vehicle->addComponent<game::DamageControl>();
        SceneObject& b = place("barrel", Vec3(0, 1, 0), vehicle);
        auto* gun = b.addComponent<game::ShootBullet>();
        gun->bullet = {"shot"};
        gun->kind = kind;
        return *gun;
    }
    // Shots fired in `seconds` of frames of 1/8 s.
    int shotsIn(float seconds) {
        const std::size_t before = shotTimes.size();
        frames(static_cast<int>(seconds * 8), 1 / 8.f);
        return static_cast<int>(shotTimes.size() - before);
    }

    SceneObject* vehicle = nullptr;
    std::vector<float> shotTimes;
};

TEST_F(ShootBulletTest, RangeComesFromTheVesselClassAndItsEdgeCounts) {
    struct Case {
        int kind;
        float distance;
        bool fires;
    };
    const Case cases[] = {{0, 201, true},     {0, 201.5f, false}, {1, 151, true},
                          {1, 151.5f, false}, {2, 5, false},      {-1, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.distance);
        barrel(c.kind);
        helicopter(Vec3(0, c.distance, 0));     // the barrel is 1 above the origin
        EXPECT_EQ(shotsIn(3.5f) > 0, c.fires);  // a barrel that starts late rests first
        engine.setScene(std::make_unique<engine::Scene>("next"));
        scene().setTemplateSource(&templates);
    }
}

TEST_F(ShootBulletTest, BurstsOfShotsAlternateWithRests) {
    barrel();
    helicopter(Vec3(0, 50, 50));
    shotsIn(5);
    // Strictly more than 0.2 s apart within a burst of 1 s; the rest begins at the first frame past it
    // and lasts 2 s.
    const std::vector<float> expected{0.25f, 0.5f, 0.75f, 1.0f, 3.25f, 3.5f, 3.75f, 4.0f, 4.25f};
    EXPECT_EQ(shotTimes, expected);
}

TEST_F(ShootBulletTest, BarrelThatFirstSeesTheHelicopterLateRestsFirst) {
    barrel();
    SceneObject& heli = helicopter(Vec3(0, 50, 500));  // out of range
    EXPECT_EQ(shotsIn(5), 0);
    heli.transform().setPosition(Vec3(0, 50, 50));
    EXPECT_EQ(shotsIn(2), 0);
    EXPECT_GT(shotsIn(1), 0);
}

TEST_F(ShootBulletTest, ViewIsBlockedByAnythingButTheHelicopter) {
    struct Case {
        const char* what;
        bool wallBetween, ownHullBetween, heliCollider;
        bool fires;
    };
    const Case cases[] = {
        {"open view to the helicopter's collider", false, false, true, true},
        {"the ray meets nothing at all", false, false, false, true},
        {"a wall in between", true, false, true, false},
        {"the vehicle's own hull in between", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        barrel();
        SceneObject& heli = helicopter(Vec3(0, 50, 50));
        if (!c.heliCollider) scene().destroy(heli.getComponent<engine::SphereCollider>());
        if (c.wallBetween) wall(Vec3(0, 25, 25), Vec3(20, 20, 1));
        if (c.ownHullBetween) wall(Vec3(0, 3, 0), Vec3(4, 1, 4), vehicle);
        EXPECT_EQ(shotsIn(3.5f) > 0, c.fires);
        engine.setScene(std::make_unique<engine::Scene>("next"));
        scene().setTemplateSource(&templates);
    }
}

TEST_F(ShootBulletTest, ShotsLeaveTheBarrelTowardAScatteredPointAboveTheHelicopterAndAreTheVehiclesOwn) {
    game::ShootBullet& gun = barrel();
    gun.rndRange = 3;
    helicopter(Vec3(0, 41, 100));
    shotsIn(1);
    int seen = 0;
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "shot(Clone)") return;
        ++seen;
        EXPECT_EQ(o.transform().position(), Vec3(0, 1, 0));
        // Along the shot's heading, the aim point passes within the scatter of (0, 43, 100).
        const Vec3 toAim = Vec3(0, 43, 100) - o.transform().position();
        const Vec3 f = o.transform().forward();
        EXPECT_LE(glm::length(toAim - f * glm::dot(toAim, f)), 3.0f + 1e-3f);
        EXPECT_EQ(o.getComponent<game::Damage>()->Owner.get(), vehicle);
    });
    EXPECT_EQ(seen, 4);
}

TEST_F(ShootBulletTest, NothingFiresWhileTimeStands) {
    barrel();
    helicopter(Vec3(0, 50, 50));
    frames(4, 1 / 8.f);
    engine::Time::setTimeScale(0);
    EXPECT_EQ(shotsIn(3), 0);
}

}  // namespace
