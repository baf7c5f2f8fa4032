// The "ground test" scene run headless by the real program. With no input the enemies fire, the convoy
// drives keeping its gaps and the ship and boat follow their routes; with the three fire zones held the
// enemies fall, the mission's count drops by exactly one per counted enemy, and the wrecks leave on
// their own delays.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/TempDir.h"
#include "tests/support/RunProgram.h"

namespace {

const std::string kProgram = std::string(ROTOR_BINARY_DIR) + "/rotorstorm";
const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

// The enemies that count toward the mission, and the vessel that does not.
const std::vector<std::string> kCounted = {"Truck 1", "Truck 2", "Truck 3", "AA Gun",
                                           "Soldier", "Ship",    "Boat"};
const char* const kVessel = "Vessel";
constexpr int kEnemies = 13;  // mission 1's total
constexpr int kFps = 60;

enum class Input { None, Fire };

// Runs the program headless for `frames` frames; the opening panel is dismissed at once and, with
// Input::Fire, the three fire zones are held from then on. The report, or null.
nlohmann::json run(Input input, int frames) {
    rotor_test::TempDir dir;
    {
        std::ofstream script(dir.file("input.jsonl"));
        script << "{\"frame\": 0, \"press\": \"UI Root/Camera/Opening/Start\"}\n";
        if (input == Input::Fire) script << "{\"frame\": 1, \"zones\": [2, 3, 4]}\n";
    }
    std::vector<std::string> args = {kProgram,     "--headless",
                                     "--content",  kContent,
                                     "--scene",    "ground test",
                                     "--variant",  "3",
                                     "--mission",  "1",
                                     "--replay",   dir.file("input.jsonl"),
                                     "--frames",   std::to_string(frames),
                                     "--settings", dir.file("settings.db"),
                                     "--report",   dir.file("report.json")};
    for (const auto& t : kCounted) args.insert(args.end(), {"--watch", t});
    args.insert(args.end(), {"--watch", kVessel, "--watch", "Player"});
    return rotor_test::runForReport(args, dir.file("out.txt"), dir.file("report.json"));
}

bool exists(const nlohmann::json& r, const std::string& name) {
    return r["objects"][name]["exists"].get<bool>();
}
std::vector<float> position(const nlohmann::json& r, const std::string& name) {
    return r["objects"][name]["position"].get<std::vector<float>>();
}
float distance(const std::vector<float>& a, const std::vector<float>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
int killed(const nlohmann::json& r) {
    return kEnemies - r["mission"]["enemyCount"].get<int>();
}
int gone(const nlohmann::json& r) {
    int n = 0;
    for (const auto& e : kCounted) n += exists(r, e) ? 0 : 1;
    return n;
}

// The first frame count, within (lo, hi], after which `name` no longer exists (it exists after lo).
int firstFrameGone(const std::string& name, int lo, int hi) {
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const nlohmann::json r = run(Input::Fire, mid);
        if (r.is_null()) return -1;
        (exists(r, name) ? lo : hi) = mid;
    }
    return hi;
}

TEST(GroundTestRun, WithoutInputTheEnemiesFireAndTheConvoyAndTheVesselsKeepToTheirRoutes) {
    const nlohmann::json start = run(Input::None, 1);
    const nlohmann::json later = run(Input::None, 20 * kFps);
    ASSERT_FALSE(start.is_null());
    ASSERT_FALSE(later.is_null());
    EXPECT_LT(later["mission"]["myhealth"].get<float>(), 1000.0f);
    EXPECT_EQ(later["mission"]["enemyCount"].get<int>(), kEnemies);
    EXPECT_TRUE(later["errors"].empty()) << later["errors"].dump();

    for (const nlohmann::json* r : {&start, &later}) {
        // One behind the other, never closer than the 10 units each keeps ahead of it.
        EXPECT_GE(distance(position(*r, "Truck 1"), position(*r, "Truck 2")), 10.0f);
        EXPECT_GE(distance(position(*r, "Truck 2"), position(*r, "Truck 3")), 10.0f);
    }
    for (const char* t : {"Truck 1", "Truck 2", "Truck 3"}) {
        SCOPED_TRACE(t);
        EXPECT_GT(distance(position(start, t), position(later, t)), 50.0f);  // 20 s at 8 units a second
        EXPECT_NEAR(position(later, t)[1], 1.0f, 0.01f);                     // on the causeway
    }
    // The ship plies its ping-pong route along x = -95, the boat its loop between x 50..85, z 45..110.
    const auto ship = position(later, "Ship");
    EXPECT_GT(distance(position(start, "Ship"), ship), 50.0f);
    EXPECT_NEAR(ship[0], -95.0f, 30.0f);
    EXPECT_TRUE(ship[2] > 80 && ship[2] < 360) << ship[2];
    const auto boat = position(later, "Boat");
    EXPECT_TRUE(boat[0] > 35 && boat[0] < 100 && boat[2] > 30 && boat[2] < 125) << boat[0] << ", " << boat[2];
    EXPECT_NE(position(start, "Boat"), boat);
}

TEST(GroundTestRun, HoldingTheFireZonesDestroysEnemiesAndCountsEachOnce) {
    for (int seconds : {10, 30}) {
        SCOPED_TRACE(testing::Message() << seconds << " s");
        const nlohmann::json r = run(Input::Fire, seconds * kFps);
        ASSERT_FALSE(r.is_null());
        // Every counted enemy that has gone was counted; the others counted are wrecks still in
        // their removal delay (a truck's 3 s, the gun's 4 s, a sinking ship).
        EXPECT_GE(killed(r), gone(r));
        EXPECT_LE(killed(r), gone(r) + 2);
        if (seconds >= 30) {
            EXPECT_GE(gone(r), 3);
        }
        EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
    }
}

// The frame an enemy died: the count dropped in it, `delay` seconds before the enemy went in frame
// `goneAt` (give or take the frame the removal lands in), and the enemy was still there.
void expectDiedBefore(const std::string& name, int goneAt, float delay) {
    const int diedAt = goneAt - static_cast<int>(delay * kFps);
    const nlohmann::json before = run(Input::Fire, diedAt - 2);
    const nlohmann::json after = run(Input::Fire, diedAt + 1);
    ASSERT_FALSE(before.is_null());
    ASSERT_FALSE(after.is_null());
    EXPECT_TRUE(exists(after, name));
    EXPECT_EQ(killed(after), killed(before) + 1);
}

TEST(GroundTestRun, DestroyedTruckGoesThreeSecondsAfterItDies) {
    // The last truck of the convoy falls first, within 10 s.
    const int goneAt = firstFrameGone("Truck 3", 0, 10 * kFps);
    ASSERT_GT(goneAt, 3 * kFps);
    expectDiedBefore("Truck 3", goneAt, 3);
}

TEST(GroundTestRun, DestroyedGunGoesFourSecondsAfterItDies) {
    // The gun falls between 10 s and 30 s.
    const int goneAt = firstFrameGone("AA Gun", 10 * kFps, 30 * kFps);
    ASSERT_GT(goneAt, 10 * kFps);
    expectDiedBefore("AA Gun", goneAt, 4);
}

}  // namespace
