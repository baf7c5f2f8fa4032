// What the HUD tells the player from the mission's events, on a tiny scene: kill notes that count up,
// the hit marker and damage arcs that fade on the game clock, and a guided missile gone without a hit.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/MissionEvents.h"
#include "game/ui/HudFeedback.h"
#include "game/weapons/MoverMYMissile.h"

namespace {

using game::HudFeedback;
using game::mission::EnemyKind;
using game::mission::MissionEvents;
using game::mission::Weapon;

class HudFeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::reset();
        MissionEvents::reset();
        engine::Scene& s = eng.scene();
        s.create("Player");
        feedback = s.create("GUI").addComponent<HudFeedback>();
        frame();
    }
    void TearDown() override { eng.setScene(std::make_unique<engine::Scene>("empty")); }
    void frame(float dt = 1 / 60.f) { eng.frame(dt); }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) frame();
    }
    engine::Engine eng;
    HudFeedback* feedback = nullptr;
};

TEST_F(HudFeedbackTest, KillsHitsAndDamageShowForAWhile) {
    MissionEvents::enemyKilled(EnemyKind::Truck, {0, 0, 0});
    ASSERT_EQ(feedback->notes(), std::vector<std::string>{"TRUCK DESTROYED"});
    MissionEvents::enemyKilled(EnemyKind::Truck, {0, 0, 0});
    MissionEvents::enemyKilled(EnemyKind::AAGun, {0, 0, 0});
    EXPECT_EQ(feedback->notes(), (std::vector<std::string>{"TRUCK DESTROYED x2", "AA GUN DESTROYED"}));

    MissionEvents::shotHit(Weapon::Gun, EnemyKind::Ship, {0, 0, 0});
    EXPECT_TRUE(feedback->hitMarkerShown());
    MissionEvents::playerDamaged(15, engine::Vec3(10, 0, 0));
    MissionEvents::playerDamaged(15, std::nullopt);  // from nowhere known: no arc
    EXPECT_EQ(feedback->arcsShown(), 1);

    engine::Time::setTimeScale(0);  // paused: nothing fades
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(feedback->hitMarkerShown());
    engine::Time::setTimeScale(1);
    seconds(0.5f);
    EXPECT_FALSE(feedback->hitMarkerShown());
    EXPECT_EQ(feedback->arcsShown(), 1);
    seconds(3);
    EXPECT_EQ(feedback->arcsShown(), 0);
    EXPECT_TRUE(feedback->notes().empty());
}

TEST_F(HudFeedbackTest, AGuidedMissileGoneWithoutAHitSaysItMissed) {
    engine::Scene& s = eng.scene();
    engine::SceneObject& struck = s.create("missile");
    struck.addComponent<game::MoverMYMissile>();
    engine::SceneObject& lost = s.create("missile");
    lost.addComponent<game::MoverMYMissile>();
    frame();
    // One strikes a counted enemy and is gone; the other is gone with nothing struck.
    MissionEvents::shotHit(Weapon::GuidedMissiles, EnemyKind::Jet, {0, 0, 0});
    s.destroy(&struck);
    frame();
    EXPECT_TRUE(feedback->notes().empty());
    s.destroy(&lost);
    frame();
    frame();
    EXPECT_EQ(feedback->notes(), std::vector<std::string>{"MISSILE MISSED"});
}

}  // namespace
