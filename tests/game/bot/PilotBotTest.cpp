// The pilot bot on the real menu and level scenes: from a fresh main menu to the highest unlocked
// variant, and a small battle in the first map cleared through the controls alone, repeatably.
#include <filesystem>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/bot/PilotBot.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionEnemies.h"
#include "game/damage/DamageManager.h"
#include "game/enemies/ground/AntiAirGunDestroyer.h"
#include "game/enemies/ground/ManageHealth.h"
#include "game/enemies/ground/ShipDestroyer.h"
#include "game/enemies/ground/SoldierDestroyer.h"
#include "game/enemies/ground/TruckDestroyer.h"
#include "game/flow/FlowFixture.h"
#include "game/weapons/Crosshair.h"

namespace flowtest {
namespace {

using game::Level_Manager;
using game::PilotBot;

class PilotBotTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::registerEngineComponents();
        game::registerGameComponents();
        engine::Random::seed(1);
        Level_Manager::enemyCount = 0;
        loader = std::make_unique<engine::SceneLoader>(std::filesystem::path(ROTOR_TEST_FIXTURES) / ".." /
                                                       ".." / "content");
        engine::installSceneLoader(engine, *loader);
    }
    // Runs frames with the bot at the input step until `done` or `limit` frames; the frames run.
    template <class Done>
    long fly(PilotBot& bot, Done done, long limit) {
        engine.onInput = [&] {
            engine::Input::beginFrame();
            bot.frame(engine);
        };
        long n = 0;
        for (; n < limit && !done(); ++n) engine.frame(1 / 60.f);
        engine.onInput = {};
        return n;
    }
    // The first map with three aircraft targets ahead instead of its own enemies.
    void loadSmallBattle() {
        store->setInt("Add", 1);
        GlobalEngine::currentScene = 1;
        ASSERT_TRUE(engine.loadNow("Sea"));
        engine::SceneObject* enemies = scene().find("Enemies");
        ASSERT_NE(enemies, nullptr);
        for (const auto& [name, templ, pos] :
             {std::tuple{"HelicopterEnemy", "range_helicopter", engine::Vec3(150, 60, -100)},
              std::tuple{"Drone", "range_drone", engine::Vec3(-120, 50, 0)},
              std::tuple{"HelicopterEnemy", "range_helicopter", engine::Vec3(60, 70, 150)}}) {
            engine::SceneObject* e = scene().instantiate(templ, pos, engine::Quat(1, 0, 0, 0), enemies);
            ASSERT_NE(e, nullptr);
            e->setName(name);
        }
        Level_Manager::enemyCount = 3;
    }
    AllGUI* gui() { return AllGUI::live(); }
    std::unique_ptr<engine::SceneLoader> loader;
};

TEST_F(PilotBotTest, ClearsABattleThroughTheControlsAndEndsTheRunAfterTheOutcome) {
    struct Run {
        long frames;
        engine::Vec3 position;
    };
    auto play = [&]() -> Run {
        engine::Random::seed(7);
        engine::Time::reset();
        engine::Input::reset();
        loadSmallBattle();
        PilotBot bot;
        const long n = fly(
            bot, [&] { return bot.finished(); }, 60 * 240);
        EXPECT_TRUE(bot.finished());
        EXPECT_EQ(gui()->currentState, GS::Complete);
        EXPECT_EQ(Level_Manager::enemyCount, 0);
        EXPECT_EQ(store->getInt("MaxLevel"), 2);
        EXPECT_GT(game::GlobalGameState::c_bulletCount + game::GlobalGameState::c_guideMissileCount, 0);
        engine::SceneObject* player = scene().find("Player");
        return {n, player ? player->transform().position() : engine::Vec3(0)};
    };
    const Run first = play();
    const Run second = play();
    // Same seed, same flight, frame for frame.
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.position, second.position);
}

// A helicopter without the crosshair the bot aims through: the bot says so once and stops, instead of
// flying blind (or not at all).
TEST_F(PilotBotTest, WithoutACrosshairItSaysWhatItNeedsAndStops) {
    loadSmallBattle();
    engine::SceneObject* player = scene().find("Player");
    ASSERT_NE(player, nullptr);
    scene().destroy(player->getComponent<game::Crosshair>());
    engine.frame(1 / 60.f);
    ASSERT_EQ(player->getComponent<game::Crosshair>(), nullptr);
    engine::Log::clearErrors();
    PilotBot bot;
    fly(
        bot, [&] { return bot.finished(); }, 60 * 10);
    EXPECT_TRUE(bot.finished());
    EXPECT_NE(bot.missing().find("Crosshair"), std::string::npos) << bot.missing();
    fly(
        bot, [] { return false; }, 60);
    EXPECT_EQ(engine::Log::errors().size(), 1u);
}

TEST_F(PilotBotTest, FromTheMainMenuItStartsTheHighestUnlockedVariant) {
    struct Case {
        int maxLevel;  // 0: a fresh store
        const char* map;
        int variant;
    };
    for (const Case& c : {Case{0, "Sea", 1}, Case{5, "Desert", 5}, Case{27, "Snow 1", 27}}) {
        SCOPED_TRACE(c.map);
        store = engine::SettingsStore::openInMemory();
        engine::Settings::setStore(store.get());
        if (c.maxLevel) {
            store->setInt("Add", 1);
            store->setInt("MaxLevel", c.maxLevel);
        }
        GlobalEngine::currentScene = 0;
        ASSERT_TRUE(engine.loadNow("main menu"));
        PilotBot bot;
        // Into the mission, past its opening panel.
        fly(
            bot, [&] { return scene().name() == c.map && engine::Time::timeScale() == 1; }, 60 * 30);
        EXPECT_EQ(scene().name(), c.map);
        EXPECT_EQ(GlobalEngine::currentScene, c.variant);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(store->getInt("Add"), 1);  // the privacy policy was accepted (or already was)
    }
}

TEST_F(PilotBotTest, MissionEnemiesAreThoseWhoseDeathLowersTheCount) {
    newScene("s");
    auto& truck = add("Truck");
    truck.addComponent<game::TruckDestroyer>();
    auto& alive = add("HelicopterEnemy");
    alive.addComponent<game::DamageManager>();
    auto& dead = add("Drone");
    dead.addComponent<game::DamageManager>()->Deed = true;
    auto& parked = add("Parked");
    parked.addComponent<game::DamageManager>();
    parked.setActive(false);
    add("Gun").addComponent<game::AntiAirGunDestroyer>();
    add("Ship").addComponent<game::ShipDestroyer>();
    add("Soldier").addComponent<game::SoldierDestroyer>();
    add("Vessel").addComponent<game::ManageHealth>();  // vessels do not count
    add("Scenery");
    frame();

    game::MissionEnemies list;
    list.refresh(scene());
    // In scene order, whatever order the type index keeps.
    using game::EnemyKind;
    const EnemyKind kinds[] = {EnemyKind::Truck, EnemyKind::Helicopter, EnemyKind::AAGun, EnemyKind::Ship,
                               EnemyKind::Soldier};
    ASSERT_EQ(list.list().size(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(list.list()[i].kind(), kinds[i]);
    EXPECT_EQ(list.list()[1].object(), &alive);
    EXPECT_TRUE(list.list()[1].flies());
    EXPECT_EQ(list.list()[1].health(), 100);

    // The list is gathered again when the count changes, and the one that died drops out.
    alive.getComponent<game::DamageManager>()->Deed = true;
    list.refresh(scene());
    EXPECT_EQ(list.list().size(), 5u);  // nothing changed the count yet
    EXPECT_FALSE(list.list()[1].alive());
    --Level_Manager::enemyCount;
    list.refresh(scene());
    EXPECT_EQ(list.list().size(), 4u);
    EXPECT_EQ(list.list()[0].object(), &truck);
}

}  // namespace
}  // namespace flowtest
