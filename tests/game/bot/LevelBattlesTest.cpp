// The ten level scenes as shipped: each holds exactly its mission's number of counted enemies, and every
// one of them stands on the ground (or a roof), floats on the water or flies within reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Terrain.h"
#include "game/GameTypes.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionEnemies.h"
#include "game/player/PlayerControl.h"

namespace {

using game::EnemyKind;
using game::MissionEnemies;

struct Level {
    const char* scene;
    int mission;
};
constexpr Level kLevels[] = {{"Sea", 1},       {"Desert", 2},      {"ArabianCity", 3}, {"Snow", 4},
                             {"DarkOcean", 5}, {"Sea 1", 6},       {"Desert 1", 7},    {"Sea 2", 8},
                             {"Snow 1", 9},    {"DarkOcean 1", 10}};

// Roof heights of the city's buildings above the ground they stand on.
constexpr float kRoofs[] = {14.6f, 22.6f, 60.6f};

class LevelBattles : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Time::reset();
        engine::Settings::setStore(store.get());
        engine::registerEngineComponents();
        game::registerGameComponents();
        engine::installSceneLoader(engine, loader);
    }
    void TearDown() override { engine::Settings::setStore(nullptr); }

    engine::Engine engine;
    engine::SceneLoader loader{std::filesystem::path(ROTOR_TEST_FIXTURES) / ".." / ".." / "content"};
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
};

bool onCarrier(const engine::SceneObject& o) {
    for (const engine::SceneObject* a = o.parent(); a; a = a->parent())
        if (a->name().rfind("Carrier", 0) == 0) return true;
    return false;
}

TEST_F(LevelBattles, EachMapHoldsItsMissionsEnemiesPlacedWhereTheyCanBeReached) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.scene);
        store->setInt("Levels", level.mission);
        ASSERT_TRUE(engine.loadNow(level.scene));
        engine.frame(1 / 60.f);  // creation steps; the game stays frozen behind the opening panel
        EXPECT_EQ(game::Level_Manager::enemyCount, game::Level_Manager::kEnemyTotals[level.mission - 1]);

        const auto enemies = MissionEnemies::gather(engine.scene());
        EXPECT_EQ(static_cast<int>(enemies.size()), game::Level_Manager::kEnemyTotals[level.mission - 1]);

        const engine::Terrain* ground = engine.scene().findObjectOfType<engine::Terrain>();
        ASSERT_NE(ground, nullptr);
        const bool sea = engine.scene().find("Water") != nullptr;
        for (const auto& e : enemies) {
            const engine::Vec3 p = e.position();
            const float floor = ground->heightAt(p);
            SCOPED_TRACE(e.object()->path());
            switch (e.kind()) {
                case EnemyKind::Helicopter:
                case EnemyKind::Drone:
                case EnemyKind::Jet:
                    if (onCarrier(*e.object())) break;  // parked on the deck until it takes off
                    EXPECT_LE(p.y, game::PlayerControl::kMaxAltitude);
                    EXPECT_GE(p.y, floor + 20);
                    break;
                case EnemyKind::Ship:
                case EnemyKind::Boat:
                    EXPECT_TRUE(sea);
                    EXPECT_NEAR(p.y, 0, 0.5f);
                    EXPECT_LT(floor, -4);  // open water under it
                    break;
                default: {
                    // On the ground, or on a roof in the city; never buried, never hanging in the air.
                    float best = std::abs(p.y - floor);
                    for (float roof : kRoofs) best = std::min(best, std::abs(p.y - (floor + roof)));
                    EXPECT_LT(best, 1.0f) << "at " << p.y << " over ground at " << floor;
                    if (sea) {
                        EXPECT_GT(floor, 0);
                    }
                }
            }
        }
    }
}

}  // namespace
