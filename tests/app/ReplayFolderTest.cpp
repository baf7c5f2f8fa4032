// The replays folder stays bounded: the oldest replays that are no best go first, then bests that a
// newer best of their variant replaced; a variant's newest best always stays.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "app/MissionRecording.h"
#include "engine/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Writes `name` with a modification time `age` seconds in the past.
void replayFile(const fs::path& folder, const std::string& name, int age) {
    std::ofstream(folder / name) << "{}\n";
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

TEST(ReplayFolder, PruningKeepsSixtyAndTakesTheOldestNonBestFirst) {
    struct Case {
        const char* what;
        int lasts, bests;  // replays of each sort, bests older than all the lasts
        int lastsLeft, bestsLeft;
    };
    const Case cases[] = {
        {"under the bound nothing goes", 30, 30, 30, 30},
        {"over it the oldest lasts go, however old the bests", 30, 40, 20, 40},
        {"only bests: the replaced ones go, oldest first", 0, 70, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rotor_test::TempDir dir;
        const fs::path folder = dir.path();
        for (int i = 0; i < c.bests; ++i)  // two variants' bests, the newest of each last
            replayFile(folder,
                       "v0" + std::to_string(1 + i % 2) + "-best-" + std::to_string(1000 + i) + ".jsonl",
                       10000 - i);
        for (int i = 0; i < c.lasts; ++i)
            replayFile(folder, "v" + std::to_string(10 + i) + "-last.jsonl", 100 - i);
        std::ofstream(folder / "notes.txt") << "not a replay\n";
        app::MissionRecording::prune(folder);

        int lasts = 0, bests = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            lasts += n.find("-last") != std::string::npos;
            bests += n.find("-best-") != std::string::npos;
        }
        EXPECT_EQ(lasts, c.lastsLeft);
        EXPECT_EQ(bests, c.bestsLeft);
        EXPECT_TRUE(fs::exists(folder / "notes.txt"));
        if (c.bests >= 2) {  // each variant's newest best
            EXPECT_TRUE(fs::exists(folder / ("v0" + std::to_string(1 + (c.bests - 1) % 2) + "-best-" +
                                             std::to_string(1000 + c.bests - 1) + ".jsonl")));
            EXPECT_TRUE(fs::exists(folder / ("v0" + std::to_string(1 + (c.bests - 2) % 2) + "-best-" +
                                             std::to_string(1000 + c.bests - 2) + ".jsonl")));
        }
    }
}

}  // namespace
