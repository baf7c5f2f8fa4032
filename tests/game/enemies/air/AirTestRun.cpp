// The "air test" scene run headless by the real program. The only input is the opening panel's start
// button; the player's helicopter then hangs in the air while the enemies do their work: the carrier's
// jets take off one after another, the attack helicopter closes in and its missiles wear the player's
// health down, the patrol helicopter flies its route until the player is within 300 and then attacks,
// and in two minutes no aircraft flies into the ground or the sea.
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

const std::vector<std::string> kJets = {"Carrier/Jet 1/f16a_carrier", "Carrier/Jet 2/f16a_carrier",
                                        "Carrier/Jet 3/f16a_carrier"};
const std::string kAttackHeli = "Attack Heli/HelicopterEnemy";
const std::string kPatrolHeli = "Patrol Heli/HelicopterEnemy";
const std::string kDrone = "Drone/Drone";
// Where the jets are parked (the carrier at (-640, 0, 150), the jets on its deck).
const float kParked[3][3] = {{-652, 8.7f, 140}, {-641, 8.7f, 110}, {-652, 8.7f, 70}};
// The patrol route's points, as the scene places them.
const float kRoute[4][2] = {{-453.0f, -79.9f}, {-394.7f, 143.6f}, {270.0f, 321.7f}, {-164.2f, 451.1f}};

struct Pos {
    float x, y, z;
};

class AirTestRun : public ::testing::Test {
  protected:
    // Runs `frames` frames of "air test" (mission 1, seed 1) and returns the report, or null.
    nlohmann::json run(int frames) {
        std::ofstream(dir.file("start.jsonl"))
            << "{\"frame\": 0, \"press\": \"UI Root/Camera/Opening/Start\"}\n";
        std::vector<std::string> args = {kProgram,     "--headless",
                                         "--content",  kContent,
                                         "--scene",    "air test",
                                         "--variant",  "1",
                                         "--mission",  "1",
                                         "--replay",   dir.file("start.jsonl"),
                                         "--frames",   std::to_string(frames),
                                         "--settings", dir.file("settings.db"),
                                         "--report",   dir.file("report.json"),
                                         "--watch",    "Player"};
        for (const auto& w : {kJets[0], kJets[1], kJets[2], kAttackHeli, kPatrolHeli, kDrone}) {
            args.push_back("--watch");
            args.push_back(w);
        }
        return rotor_test::runForReport(args, dir.file("out.txt"), dir.file("report.json"));
    }
    static bool exists(const nlohmann::json& r, const std::string& path) {
        return r["objects"][path]["exists"].get<bool>();
    }
    static Pos at(const nlohmann::json& r, const std::string& path) {
        const auto& p = r["objects"][path]["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    static float distance(const Pos& a, const Pos& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    static float fromParking(const nlohmann::json& r, int jet) {
        return distance(at(r, kJets[static_cast<std::size_t>(jet)]),
                        {kParked[jet][0], kParked[jet][1], kParked[jet][2]});
    }
    // Horizontal distance from p to the nearest leg of the patrol route.
    static float offRoute(const Pos& p) {
        float best = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const float* a = kRoute[i];
            const float* b = kRoute[(i + 1) % 4];
            const float dx = b[0] - a[0], dz = b[1] - a[1];
            float t = ((p.x - a[0]) * dx + (p.z - a[1]) * dz) / (dx * dx + dz * dz);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            best = std::min(best, std::hypot(p.x - (a[0] + t * dx), p.z - (a[1] + t * dz)));
        }
        return best;
    }

    rotor_test::TempDir dir;
};

TEST_F(AirTestRun, JetsTakeOffOneAfterAnotherAndAreAirborneWithin20Seconds) {
    // 6 s: the first jet is off the deck, the second on its take-off run, the third still parked.
    const nlohmann::json early = run(360);
    ASSERT_FALSE(early.is_null());
    EXPECT_GT(fromParking(early, 0), 180);
    EXPECT_GT(fromParking(early, 1), 40);
    EXPECT_LT(fromParking(early, 1), 120);
    EXPECT_LT(fromParking(early, 2), 0.5f);

    const nlohmann::json at20 = run(1200);
    const nlohmann::json at22 = run(1320);
    ASSERT_FALSE(at20.is_null());
    ASSERT_FALSE(at22.is_null());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kJets[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(exists(at20, kJets[static_cast<std::size_t>(i)]));
        EXPECT_GT(at(at20, kJets[static_cast<std::size_t>(i)]).y, 40);  // the deck is at 8.7
        EXPECT_GT(distance(at(at20, kJets[static_cast<std::size_t>(i)]),
                           at(at22, kJets[static_cast<std::size_t>(i)])),
                  40);
    }
    EXPECT_TRUE(at20["errors"].empty()) << at20["errors"].dump();
}

TEST_F(AirTestRun, AttackHelicopterClosesInAndItsMissilesLowerThePlayersHealth) {
    const nlohmann::json start = run(1);
    const nlohmann::json later = run(900);
    ASSERT_FALSE(start.is_null());
    ASSERT_FALSE(later.is_null());
    const float before = distance(at(start, kAttackHeli), at(start, "Player"));
    EXPECT_NEAR(before, 250, 10);
    EXPECT_LT(distance(at(later, kAttackHeli), at(later, "Player")), before - 100);
    EXPECT_LT(later["mission"]["myhealth"].get<float>(), start["mission"]["myhealth"].get<float>());
}

TEST_F(AirTestRun, PatrolHelicopterFliesItsRouteUntilThePlayerIsWithin300ThenAttacks) {
    for (const int frames : {300, 900}) {
        SCOPED_TRACE(frames);
        const nlohmann::json r = run(frames);
        ASSERT_FALSE(r.is_null());
        const Pos p = at(r, kPatrolHeli);
        EXPECT_LT(offRoute(p), 10);
        EXPECT_GT(distance(p, at(r, "Player")), 300);
    }
    // Past the point where its route comes within 300 of the player, it leaves the route for the player.
    const nlohmann::json r = run(2400);
    ASSERT_FALSE(r.is_null());
    EXPECT_GT(offRoute(at(r, kPatrolHeli)), 50);
    EXPECT_LT(distance(at(r, kPatrolHeli), at(r, "Player")), 250);
}

TEST_F(AirTestRun, NoAircraftFliesIntoTheGroundOrTheSeaInTwoMinutes) {
    const nlohmann::json r = run(7200);
    ASSERT_FALSE(r.is_null());
    for (const auto& a : {kJets[0], kJets[1], kJets[2], kAttackHeli, kPatrolHeli, kDrone}) {
        SCOPED_TRACE(a);
        ASSERT_TRUE(exists(r, a));
        EXPECT_GT(at(r, a).y, 20);
    }
    EXPECT_EQ(r["mission"]["enemyCount"].get<int>(), 13);  // nobody shot anything down
    EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
}

}  // namespace
