// The "range test" scene run headless by the real program with all three fire zones held: every
// ammunition counter is spent down to exactly zero, targets are destroyed, and the mission's enemy
// count falls by one for each target that is gone.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/TempDir.h"
#include "tests/support/RunProgram.h"

namespace {

const std::string kProgram = std::string(ROTOR_BINARY_DIR) + "/rotorstorm";
const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

// The targets of the scene, by path; each is one enemy of the mission.
const std::vector<std::string> kTargets = {
    "Target 1/Drone",           "Target 2/HelicopterEnemy", "Target 3/HelicopterEnemy",
    "Target 4/Drone",           "Target 5/HelicopterEnemy", "Target 6/Drone",
    "Target 7/HelicopterEnemy", "Target 8/Drone",           "Target 9/f16a",
    "Target 10/HelicopterEnemy"};
// Mission 1's enemy total.
constexpr int kEnemies = 13;

// Runs the program headless on the game's content with the fire zones held; the report, or null.
nlohmann::json runRange(const rotor_test::TempDir& dir, int frames) {
    std::ofstream(dir.file("fire.jsonl")) << "{\"frame\": 0, \"zones\": [2, 3, 4]}\n";
    std::vector<std::string> args = {kProgram,     "--headless",
                                     "--content",  kContent,
                                     "--scene",    "range test",
                                     "--variant",  "3",
                                     "--mission",  "1",
                                     "--replay",   dir.file("fire.jsonl"),
                                     "--frames",   std::to_string(frames),
                                     "--settings", dir.file("settings.db"),
                                     "--report",   dir.file("report.json")};
    for (const auto& t : kTargets) {
        args.push_back("--watch");
        args.push_back(t);
    }
    return rotor_test::runForReport(args, dir.file("out.txt"), dir.file("report.json"));
}

int destroyed(const nlohmann::json& report) {
    int n = 0;
    for (const auto& t : kTargets)
        if (!report["objects"][t]["exists"].get<bool>()) ++n;
    return n;
}

TEST(RangeTestRun, HoldingTheFireZonesSpendsEveryCounterAndDestroysTargets) {
    rotor_test::TempDir dir;
    // Part way: everything is being spent, nothing has gone below zero.
    const nlohmann::json early = runRange(dir, 300);
    ASSERT_FALSE(early.is_null());
    const auto& m1 = early["mission"];
    EXPECT_GT(m1["c_bulletCount"].get<int>(), 0);
    EXPECT_LT(m1["c_bulletCount"].get<int>(), 1200);
    EXPECT_GT(m1["c_missileCount"].get<int>(), 0);
    EXPECT_LT(m1["c_missileCount"].get<int>(), 200);
    EXPECT_GT(m1["c_guideMissileCount"].get<int>(), 0);
    EXPECT_LT(m1["c_guideMissileCount"].get<int>(), 50);
    EXPECT_EQ(m1["enemyCount"].get<int>(), kEnemies - destroyed(early));

    // Long enough to spend everything: exactly zero, never below.
    const nlohmann::json done = runRange(dir, 3000);
    ASSERT_FALSE(done.is_null());
    const auto& m2 = done["mission"];
    EXPECT_EQ(m2["c_bulletCount"].get<int>(), 0);
    EXPECT_EQ(m2["c_missileCount"].get<int>(), 0);
    EXPECT_EQ(m2["c_guideMissileCount"].get<int>(), 0);
    const int gone = destroyed(done);
    EXPECT_GE(gone, 5);
    EXPECT_GT(gone, destroyed(early));
    EXPECT_EQ(m2["enemyCount"].get<int>(), kEnemies - gone);
    EXPECT_TRUE(done["errors"].empty()) << done["errors"].dump();
}

}  // namespace
