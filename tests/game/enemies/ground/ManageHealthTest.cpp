// Simple vessels: health by kind, the player's shots known by name and tag, one death, sinking in
// scaled time, and no change to the mission's enemy count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/enemies/ground/ManageHealth.h"
#include "game/enemies/ground/PatrolMoveController.h"
#include "game/enemies/ground/RotateTurret.h"
#include "game/enemies/ground/ShootBullet.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::ManageHealth;

// Contacts are handed straight to the vessel's collision handler, so no physics step decides
// whether a shot lands.
class ManageHealthTest : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        templates.add("blast", [](SceneObject&) {});
    }
    // One effect at two positions gives two blasts at death. The patrol, turret and gun are there
    // so that a test can see them removed.
    ManageHealth& vessel(int kind) {
        SceneObject& v = place("Vessel", Vec3(0));
        auto* m = v.addComponent<ManageHealth>();
        m->enemykind = kind;
        m->explosionEffect = {"blast"};
        m->explosionPos = {&place("a", Vec3(1, 1, 0), &v), &place("b", Vec3(-1, 1, 0), &v)};
        v.addComponent<game::PatrolMoveController>();
        place("turret", Vec3(0, 1, 0), &v).addComponent<game::RotateTurret>();
        place("gun", Vec3(0, 2, 0), &v).addComponent<game::ShootBullet>();
        frame();
        return *m;
    }
    // Only the other object is filled in, since its name and tag are what the tests vary. The shot
    // is destroyed before the frame, so it does not linger into a later contact.
    void contact(ManageHealth& v, const std::string& name, const std::string& tag = "Bullet") {
        SceneObject& shot = place(name, Vec3(0));
        shot.setTag(tag);
        engine::Collision c;
        c.other = &shot;
        v.onCollisionEnter(c);
        scene().destroy(&shot);
        frame();
    }
};

TEST_F(ManageHealthTest, PlayerShotsCostWhatTheirNamesSayAndTheVesselDiesOnce) {
    struct Case {
        const char* what;
        int kind;
        std::vector<std::pair<std::string, std::string>> contacts;  // name, tag
        float health;
        bool dead;
    };
    // The rows fit a bullet costing 15 and a rocket 20, with 20 points for kind 0 and 10 for kind
    // 1. The boat is then dead after the bullet (10 - 15 = -5) and the rocket only lowers it to
    // -25, while the vessel survives a bullet with 5.
    const std::vector<Case> cases{
        {"boat: bullet, then rocket",
         1,
         {{"bullet_normal(Clone)", "Bullet"}, {"bullet_minirocket(Clone)", "Bullet"}},
         -25,
         true},
        {"vessel: one rocket leaves it at 0 and dead", 0, {{"bullet_minirocket(Clone)", "Bullet"}}, 0, true},
        {"vessel: a bullet", 0, {{"bullet_normal(Clone)", "Bullet"}}, 5, false},
        {"kind 2 dies at its first tagged contact", 2, {{"anything", "Bullet"}}, 0, true},
        {"untagged contacts change nothing", 1, {{"bullet_minirocket(Clone)", "Untagged"}}, 10, false},
        {"the copy's template name alone is not enough", 1, {{"bullet_normal", "Bullet"}}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManageHealth& v = vessel(c.kind);
        for (const auto& [name, tag] : c.contacts) contact(v, name, tag);
        EXPECT_FLOAT_EQ(v.currentHealth(), c.health);
        EXPECT_EQ(v.sinking(), c.dead);
        EXPECT_EQ(copies("blast"), c.dead ? 2 : 0);  // once, however many hits follow
        // The parts of a dead vessel are removed outright, so the lookups give null; the
        // destroyers' enemies keep theirs, disabled.
        EXPECT_EQ(v.object().getComponent<game::PatrolMoveController>() == nullptr, c.dead);
        EXPECT_EQ(v.object().getComponentInChildren<game::ShootBullet>() == nullptr, c.dead);
        EXPECT_EQ(v.object().getComponentInChildren<game::RotateTurret>() == nullptr, c.dead);
        EXPECT_EQ(game::Level_Manager::enemyCount, 10);
        // The blasts and the vessel go with the old scene; otherwise copies() would add up over
        // the cases.
        engine.setScene(std::make_unique<engine::Scene>("next"));
        scene().setTemplateSource(&templates);
    }
}

TEST_F(ManageHealthTest, DeadVesselSinksInScaledTimeWithItsExplosionsAndIsRemoved) {
    ManageHealth& v = vessel(1);
    // Time stops before the fatal hit, so a vessel that sank in unscaled time would show it in the
    // next 20 frames.
    engine::Time::setTimeScale(0);
    contact(v, "bullet_minirocket(Clone)");
    frames(20);
    EXPECT_EQ(v.transform().position(), Vec3(0));
    engine::Time::setTimeScale(1);
    engine::Ref<SceneObject> boat = &v.object();
    EXPECT_EQ(scene().find("blast(Clone)")->parent(), boat.get());
    // 66 frames of 0.1 s at 1.5 units a second give -9.9, short of the -10 at which the vessel
    // goes; the 67th gives -10.05.
    frames(66, 0.1f);
    ASSERT_TRUE(boat);
    EXPECT_NEAR(boat->transform().position().y, -9.9f, 1e-3f);
    frame(0.1f);
    EXPECT_FALSE(boat);
}

}  // namespace
