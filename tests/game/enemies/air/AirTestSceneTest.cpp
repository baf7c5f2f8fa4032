// The real "air test" scene and the aircraft templates, loaded in process: every aircraft is reached by
// the damage contract and counts down the mission's enemies exactly once, and scene files that name a
// missing route, launcher list entry, weapon or target are refused with the place of the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TempDir.h"
#include "game/GameTypes.h"
#include "game/core/GlobalEngine.h"
#include "game/core/Level_Manager.h"
#include "game/damage/DamageManager.h"
#include "game/damage/DamageRules.h"
#include "tests/game/ShippedSceneTest.h"
#include "tests/support/Frames.h"

namespace {

// Runs scenes inside the test process, on the engine and settings store it inherits. One test
// plays the shipped scene frame by frame and kills aircraft in it; the other only loads small
// broken scenes written to a temporary folder and reads the loader's errors. Nothing moves between
// calls to frames(), so effects of damage that need a frame show only after one is stepped.
class AirTestSceneTest : public rotor_test::ShippedSceneTest {
  protected:
    void SetUp() override { ShippedSceneTest::SetUp(); }
    void frames(int n) { rotor_test::stepFrames(engine, n, 1 / 60.f); }
    // Counts by exact name and skips objects already marked for destruction, which are still in
    // the scene until their removal is carried out.
    int alive(const std::string& name) {
        int n = 0;
        engine.scene().forEach([&](engine::SceneObject& o) {
            if (o.alive() && !engine.scene().isPendingDestroy(&o) && o.name() == name) ++n;
        });
        return n;
    }
};

TEST_F(AirTestSceneTest, EveryAircraftIsADamageReceiverAndDiesOnceIntoItsWreck) {
    engine::SceneLoader loader(rotor_test::kShippedContent);
    // The mission number and stored level are set before the load, so they are in place when the
    // scene's components first run.
    game::GlobalEngine::currentScene = 1;
    store->setInt("Levels", 1);
    auto scene = loader.load("air test");
    ASSERT_NE(scene, nullptr);
    engine.setScene(std::move(scene));
    frames(2);
    engine::Time::setTimeScale(1);  // as the opening panel's start button does
    frames(2);
    // The baseline for the countdown. Being above 6, it leaves at least three enemies after the
    // four kills below; from 13, the expected counts are 12, 11, 10 and 9.
    const int enemies = game::Level_Manager::enemyCount;
    ASSERT_GT(enemies, 6);

    struct Case {
        const char* path;
        const char* wreck;
    };
    int killed = 0;
    for (const Case c : {Case{"Carrier/Jet 1/f16a_carrier", "f16a_Dead(Clone)"},
                         Case{"Attack Heli/HelicopterEnemy", "HelicopterEnemy_Dead(Clone)"},
                         Case{"Patrol Heli/HelicopterEnemy", "HelicopterEnemy_Dead(Clone)"},
                         Case{"Drone/Drone", "Drone_Dead(Clone)"}}) {
        SCOPED_TRACE(c.path);
        engine::SceneObject* aircraft = engine.scene().find(c.path);
        ASSERT_NE(aircraft, nullptr);
        EXPECT_TRUE(game::damage::isAircraftName(aircraft->name()));
        auto* dm = aircraft->getComponent<game::DamageManager>();
        ASSERT_NE(dm, nullptr);
        // Both helicopters leave a wreck of the same name, so the check is for one more than
        // before, not for exactly one.
        const int wrecks = alive(c.wreck);
        engine::SceneObject& shot = engine.scene().create("shot");
        // Damage equal to the remaining HP must be enough to kill. Both hits land before the next
        // frame, while `dm` is still valid; neither it nor `aircraft` may be used after frames(1).
        dm->ApplyDamage(dm->HP, shot);
        dm->ApplyDamage(dm->HP + 1, shot);  // a second hit on the way out counts for nothing
        frames(1);
        ++killed;
        EXPECT_EQ(game::Level_Manager::enemyCount, enemies - killed);
        EXPECT_EQ(engine.scene().find(c.path), nullptr);
        EXPECT_EQ(alive(c.wreck), wrecks + 1);
    }
    // One more second lets the wrecks run before the log is checked. The message's front() is
    // evaluated only on failure, when the list has an entry.
    frames(60);
    EXPECT_TRUE(engine::Log::errors().empty()) << engine::Log::errors().front();
}

TEST_F(AirTestSceneTest, SceneNamingAMissingRouteLauncherWeaponOrTargetIsRefused) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;  // JSON
    };
    // "Jet" exists in the scene below, so the list case fails on its second entry alone, and
    // "Jet/Gone" has a real parent but no such child.
    for (const Case c : {Case{"HelicopterBehaviour", "patrolRoute", "\"No Route\""},
                         Case{"SetFlyFlag", "f16_carrier", "[\"Jet\", \"No Jet\"]"},
                         Case{"WeaponController", "WeaponLists", "[\"No Gun\"]"},
                         Case{"AIController", "Target", "\"No Player\""},
                         Case{"HelicopterBehaviourF", "Target", "\"Jet/Gone\""}}) {
        SCOPED_TRACE(c.component);
        rotor_test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        // "Plane" is object 1 and its only component is 0, hence a path such as
        // /objects/1/components/0/patrolRoute. The temporary stream closes at the end of the
        // statement, so the file is complete before the load.
        std::ofstream(dir.path() / "scenes" / "bad.json")
            << R"({"name": "bad", "objects": [{"name": "Jet"}, {"name": "Plane", "components": [{"type": ")"
            << c.component << "\", \"" << c.field << "\": " << c.value << "}]}]}";
        engine::SceneLoader loader(dir.path());
        EXPECT_EQ(loader.load("bad"), nullptr);
        // Exactly one error: the valid "Jet" entry must add none. The assert also guards the
        // indexing that follows.
        ASSERT_EQ(loader.lastErrors().size(), 1u);
        const std::string& e = loader.lastErrors()[0];
        EXPECT_NE(e.find("bad.json: /objects/1/components/0/" + std::string(c.field)), std::string::npos)
            << e;
    }
}

}  // namespace
