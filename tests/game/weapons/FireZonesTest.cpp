// The helicopter of the range scene with the game's projectile templates: holding the three fire zones
// shoots through the crosshair, spends the mission counters down to 0 and never below, and keeps the
// ammunition display in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/widgets/UILabel.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/weapons/LeaveBullets.h"
#include "game/weapons/WeaponLauncher.h"
#include "tests/game/weapons/WeaponScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GlobalGameState;
using game::WeaponLauncher;

const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

class FireZonesTest : public weapontest::WeaponScene {
  protected:
    void SetUp() override {
        WeaponScene::SetUp();
        engine::registerEngineComponents();
        game::registerGameComponents();
        engine::Input::reset();
        loader = std::make_unique<engine::SceneLoader>(kContent);
    }
    void TearDown() override {
        engine::Input::scripted().zones.clear();
        engine.setScene(std::make_unique<engine::Scene>("empty"));
        WeaponScene::TearDown();
    }

    // Loads the range scene, whose helicopter carries the three racks, the crosshair and the display.
    void loadRange() {
        auto s = loader->load("range test");
        ASSERT_NE(s, nullptr) << "range test does not load";
        engine.setScene(std::move(s));
        for (const char* name : {"Bullet", "Missile", "GuideMissile"}) {
            SceneObject* o = scene().find(std::string("Player/weapon/") + name);
            ASSERT_NE(o, nullptr) << name;
            launchers[name] = o->getComponent<WeaponLauncher>();
            ASSERT_NE(launchers[name], nullptr) << name;
        }
        SceneObject* gui = scene().find("GUI");
        ASSERT_NE(gui, nullptr);
        display = gui->getComponent<game::LeaveBullets>();
        ASSERT_NE(display, nullptr);
    }
    std::string label(const engine::Ref<engine::UILabel>& l) { return l ? l->text : "(none)"; }

    int copiesOf(const char* templ) { return copies(templ); }

    std::unique_ptr<engine::SceneLoader> loader;
    std::map<std::string, WeaponLauncher*> launchers;
    game::LeaveBullets* display = nullptr;
};

TEST_F(FireZonesTest, HeldFireZonesShootAndSpendTheCountersToZeroNeverBelow) {
    game::GlobalEngine::currentScene = 2;  // 1200 bullets, 300 rockets, 50 guided missiles
    loadRange();
    frame();
    ASSERT_EQ(GlobalGameState::c_bulletCount, 1200);
    EXPECT_EQ(label(display->bulletText), "1200");

    // Few enough for a short test: an odd count, so the gun's last pair overdraws it by one.
    GlobalGameState::c_bulletCount = 9;
    GlobalGameState::c_missileCount = 4;
    GlobalGameState::c_guideMissileCount = 1;
    engine::Input::scripted().zones = {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE,
                                       GlobalGameState::ZONE_GUIDEMISSILE};
    int mostBullets = 0;
    for (int i = 0; i < 240; ++i) {
        frame();
        mostBullets = std::max(mostBullets, copiesOf("bullet_normal"));
        ASSERT_GE(GlobalGameState::c_bulletCount, 0);
        ASSERT_GE(GlobalGameState::c_missileCount, 0);
        ASSERT_GE(GlobalGameState::c_guideMissileCount, 0);
    }
    EXPECT_EQ(GlobalGameState::c_bulletCount, 0);
    EXPECT_EQ(GlobalGameState::c_missileCount, 0);
    EXPECT_EQ(GlobalGameState::c_guideMissileCount, 0);
    EXPECT_EQ(label(display->bulletText), "0");
    EXPECT_EQ(label(display->missileText), "0");
    EXPECT_EQ(label(display->guideMissileText), "0");
    EXPECT_GE(mostBullets, 2);
    EXPECT_GT(launchers["Bullet"]->shootCalls, 200);  // held every frame; most calls are refused
}

TEST_F(FireZonesTest, ShotsLeaveTowardTheCrosshair) {
    game::GlobalEngine::currentScene = 1;
    loadRange();
    frames(30);
    engine::Input::scripted().zones = {GlobalGameState::ZONE_BULLET};
    frame();
    engine::Input::scripted().zones.clear();
    SceneObject* camera = scene().find("Main Camera");
    ASSERT_NE(camera, nullptr);
    int seen = 0;
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "bullet_normal(Clone)") return;
        ++seen;
        // Pointed along the camera's view, give or take the crosshair's offset and the muzzle spacing.
        EXPECT_GT(glm::dot(o.transform().forward(), camera->transform().forward()), 0.9f);
    });
    EXPECT_EQ(seen, static_cast<int>(launchers["Bullet"]->ShellOuter.size()));
    EXPECT_GE(seen, 1);
}

}  // namespace
