// The enemy missile launcher: launches only while allowed, strictly more than its interval apart, never
// while time stands, and its missiles know which vehicle fired them.
#include <gtest/gtest.h>

#include "game/damage/Damage.h"
#include "game/damage/DamageManager.h"
#include "game/enemies/ground/ShootGuideMissile.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class ShootGuideMissileTest : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        templates.add("missile", [this](SceneObject& o) {
            o.addComponent<game::Damage>();
            ++launched;
        });
        heli = &place("HelicopterEnemy", Vec3(0, 50, 0));
        heli->addComponent<game::DamageManager>();
        SceneObject& pos = place("launch", Vec3(0, 49, 2), heli);
        pos.transform().setLocalEulerAngles(Vec3(10, 0, 0));
        launcher = heli->addComponent<game::ShootGuideMissile>();
        launcher->shootPos = &pos;
        launcher->missile = {"missile"};
    }
    int launched = 0;  // copies live only 5 s
    SceneObject* heli = nullptr;
    game::ShootGuideMissile* launcher = nullptr;
};

TEST_F(ShootGuideMissileTest, LaunchesStrictlyMoreThanItsIntervalApartWhileAllowed) {
    frames(4 * 8, 1 / 8.f);  // 4 s with launching not allowed
    EXPECT_EQ(launched, 0);
    launcher->shootable = true;
    frame(1 / 8.f);  // the clock is past the interval: the first missile at once
    EXPECT_EQ(launched, 1);
    frames(3 * 8, 1 / 8.f);  // exactly 3 s later is not enough
    EXPECT_EQ(launched, 1);
    frame(1 / 8.f);
    EXPECT_EQ(launched, 2);
    launcher->shootable = false;
    frames(8 * 8, 1 / 8.f);
    EXPECT_EQ(launched, 2);
}

TEST_F(ShootGuideMissileTest, NothingIsLaunchedWhileTimeStands) {
    frames(4 * 8, 1 / 8.f);
    engine::Time::setTimeScale(0);
    launcher->shootable = true;
    frames(40, 1 / 8.f);
    EXPECT_EQ(launched, 0);
}

TEST_F(ShootGuideMissileTest, MissileStartsAtTheLaunchPointAndBelongsToTheVehicle) {
    frames(25, 1 / 8.f);
    launcher->shootable = true;
    frame(1 / 8.f);
    SceneObject* m = scene().find("missile(Clone)");
    ASSERT_NE(m, nullptr);
    const SceneObject& pos = *launcher->shootPos;
    EXPECT_EQ(m->transform().position(), pos.transform().position());
    EXPECT_LT(engine::math::angle(m->transform().rotation(), pos.transform().rotation()), 0.01f);
    EXPECT_EQ(m->getComponent<game::Damage>()->Owner.get(), heli);
}

}  // namespace
