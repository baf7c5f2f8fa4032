// The rotorstorm program run headless on small content folders: exit status, messages, report, replay.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/platform/TempDir.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// The build has to define both folder macros as strings. The program runs as a real process from
// its build folder, so these tests see it only through its exit status, its output and the files
// it leaves.
const std::string kProgram = std::string(ROTOR_BINARY_DIR) + "/rotorstorm";
const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/app/content";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so
// tests that compare two report files check the exit statuses first; otherwise two absent files
// would count as equal.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    // An output stream does not create folders, so the missing parents are made first. Folders
    // that already exist are left as they are.
    fs::create_directories(p.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text is on disk before a program started afterwards reads it.
    std::ofstream(p, std::ios::binary) << text;
}

// What one run left behind: the status as runProgram returned it, and the text of both output
// streams, copied out of the capture files. The -1 stands only until run() fills it in.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs the program with `args` (no shell), in `dir`, with stdout and stderr captured.
RunResult run(const rotor_test::TempDir& dir, std::vector<std::string> args,
              const char* videoDriver = nullptr) {
    // Runs in the same folder capture to the same two names. The text is copied into the result
    // before run() returns, so an earlier result keeps its own output when a later run reuses the
    // files.
    const std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
    // The program's path goes in front as the first argument, so callers pass only the options.
    args.insert(args.begin(), kProgram);
    rotor_test::RunOptions options{outPath, errPath, dir.path()};
    // The user's data folder is the test's own: the runs never see the developer's files.
    options.environment.emplace_back("XDG_DATA_HOME", (dir.path() / "data").string());
    // SDL reads this variable to choose its video driver. The windowed tests pass "offscreen" to
    // draw without a display; with null, nothing is added to the environment.
    if (videoDriver) options.environment.emplace_back("SDL_VIDEODRIVER", videoDriver);
    RunResult r;
    r.status = rotor_test::runProgram(std::move(args), options);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

// Common flags of a headless run that keeps its settings in the test's folder.
std::vector<std::string> headless(const rotor_test::TempDir& dir, const std::string& content,
                                  const std::string& scene, std::vector<std::string> more = {}) {
    // The settings file has a fixed name in the test's folder. Tests that prepare or inspect
    // settings around a run made with these flags must use that same name, settings.db.
    std::vector<std::string> a = {
        "--headless", "--content", content, "--scene", scene, "--settings", dir.file("settings.db")};
    // The extra options follow the common ones, in the caller's order.
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(AppTest, CommandLineStatuses) {
    rotor_test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        // In these tests status 2 means that the arguments were refused, and status 1 that the run
        // failed after they were accepted, for example on a bad scene file or an unwritable
        // report.
        int status;
        // The expected texts are looked for as parts of the output, so wording around them may
        // change without breaking a case.
        const char* inOut;
        const char* inErr;
    };
    // ROTOR_VERSION is joined to the text by the compiler, so it must be a string literal. The
    // value 31 lies just above the upper bound of 30 that the message states.
    const Case cases[] = {
        {{"--help"}, 0, "--headless", ""},
        {{"--version"}, 0, "rotorstorm " ROTOR_VERSION "\n", ""},
        {{"--frobnicate"}, 2, "", "unknown option --frobnicate"},
        {{"--frames", "-3"}, 2, "", "--frames needs"},
        {{"--variant", "31"}, 2, "", "--variant needs a number from 1 to 30"},
        {{"--scene"}, 2, "", "--scene needs a scene name"},
    };
    for (const Case& c : cases) {
        // Adds the case's first argument to a failure message, since the checks below are the same
        // lines for each case.
        SCOPED_TRACE(c.args[0]);
        RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
}

TEST(AppTest, AMalformedSceneFileIsNamedAndTheRunFails) {
    rotor_test::TempDir dir;
    // The doubled comma comes straight after the first object's name, which is why the expected
    // message points to /objects/0/name. This folder is the run's whole --content, so it holds no
    // other scene.
    writeFile(dir.path() / "content/scenes/broken.json",
              "{\"name\": \"broken\", \"objects\": [{\"name\": \"A\",,}]}");
    RunResult r = run(dir, headless(dir, dir.file("content"), "broken", {"--frames", "1"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("content/scenes/broken.json: /objects/0/name: parse error"), std::string::npos)
        << r.err;
    // Two messages are expected: one locates the mistake in the file, the other names the scene
    // that was asked for.
    EXPECT_NE(r.err.find("scene \"broken\" could not be loaded"), std::string::npos) << r.err;
}

TEST(AppTest, ASceneWithAnUnknownComponentFailsWithItsJsonPointer) {
    rotor_test::TempDir dir;
    // This text is valid JSON, so it gets past the parser and fails only when the component type
    // is looked up. The pointer therefore goes down to the type field itself.
    writeFile(dir.path() / "content/scenes/s.json",
              R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    RunResult r = run(dir, headless(dir, dir.file("content"), "s", {"--frames", "1", "--report", "-"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("content/scenes/s.json: /objects/0/components/0/type: unknown component type"),
              std::string::npos)
        << r.err;
    // "--report -" sends the report to standard output, so output left empty shows that none was
    // written.
    EXPECT_TRUE(r.out.empty()) << "no report for a run that never started: " << r.out;
}

TEST(AppTest, AnUnknownSceneFails) {
    rotor_test::TempDir dir;
    // The content folder is the intact fixture used by other tests; only the scene name is wrong,
    // so the failure can only come from looking up that name.
    RunResult r = run(dir, headless(dir, kContent, "no such scene", {"--frames", "1"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no scene named \"no such scene\""), std::string::npos) << r.err;
}

TEST(AppTest, AnUnreadableInputScriptFails) {
    rotor_test::TempDir dir;
    // The axis value is a string where a number belongs. The message must give the file and the
    // line, counted from 1, so the single line of this script is reported as bad.jsonl:1.
    writeFile(dir.path() / "bad.jsonl", "{\"frame\": 0, \"axes\": {\"Horizontal\": \"left\"}}\n");
    RunResult r =
        run(dir, headless(dir, kContent, "app basic", {"--frames", "1", "--replay", dir.file("bad.jsonl")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.jsonl:1"), std::string::npos) << r.err;
    // No file called "none" was written in this folder. Only the status is checked here, not the
    // wording.
    RunResult missing =
        run(dir, headless(dir, kContent, "app basic", {"--frames", "1", "--replay", dir.file("none")}));
    EXPECT_EQ(missing.status, 1);
    // A folder reads as an empty script on this system: it would run with no input at all.
    RunResult folder =
        run(dir, headless(dir, kContent, "app basic", {"--frames", "1", "--replay", dir.path().string()}));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("is a folder, not an input script"), std::string::npos) << folder.err;
}

// Only a regular file of at most 8 MiB is read as an input script: a pipe that nobody writes, an endless
// device and an oversized file each fail at once with a message.
TEST(AppTest, AnInputScriptIsReadOnlyFromARegularFileOfBoundedSize) {
    rotor_test::TempDir dir;
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here. A program that opened the path before looking at its type would hang instead of
    // failing.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    {
        // The inner block closes the stream, so the whole file is on disk before the runs start.
        std::ofstream big(dir.file("big.jsonl"), std::ios::binary);
        const std::string line = "{\"frame\": 0}\n";
        // Writes the fewest whole lines that exceed 8 MiB. A line has 13 bytes and 8388608 / 13 is
        // 645277 rounded down; with <= the loop writes 645278 lines, or 8388614 bytes, six over
        // the limit. With < it would stop at 8388601 bytes, below the limit, and the case would no
        // longer test the size.
        for (std::size_t n = 0; n <= (8u << 20) / line.size(); ++n) big << line;
    }
    struct Case {
        std::string file, inErr;
    };
    // The pipe and the device have to be refused by their kind, as neither has a size that could
    // be checked; the last case is a regular file and is refused by size alone.
    const Case cases[] = {{dir.file("pipe"), "is not a regular file"},
                          {"/dev/zero", "is not a regular file"},
                          {dir.file("big.jsonl"), "too large"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = run(dir, headless(dir, kContent, "app basic", {"--frames", "1", "--replay", c.file}));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
}

// An output named so that it is the settings file (by another name, a link or a hard link) is refused
// before anything is written, and the progress in the file is kept.
TEST(AppTest, AnOutputThatIsTheSettingsFileIsRefused) {
    rotor_test::TempDir dir;
    // The store must exist before the links are made, because a hard link needs an existing file.
    // The handle is a temporary and is released at the end of the statement, so the test does not
    // hold the file open during the runs.
    engine::SettingsStore::open(dir.file("settings.db"))->setInt("MaxLevel", 12);
    fs::create_symlink(dir.file("settings.db"), dir.file("link.db"));
    fs::create_hard_link(dir.file("settings.db"), dir.file("hard.db"));
    // The symbolic link leads to the settings file by path, but a hard link is a second name of
    // equal standing, which only a comparison of file identity reveals. The -wal name is the one
    // SQLite gives to the log beside a database.
    const std::vector<std::string> cases[] = {{"--record", dir.file("link.db")},
                                              {"--report", dir.file("hard.db")},
                                              {"--report", "./settings.db"},
                                              {"--record", dir.file("settings.db-wal")}};
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        if (!fs::exists(extra[1])) continue;  // no log beside a closed file on this system
        std::vector<std::string> more = {"--frames", "3"};
        more.insert(more.end(), extra.begin(), extra.end());
        RunResult r = run(dir, headless(dir, kContent, "app basic", more));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is the settings file"), std::string::npos) << r.err;
        // The store is opened anew after the run, so the value is read from the file and not from
        // an object that was in memory before.
        EXPECT_EQ(engine::SettingsStore::open(dir.file("settings.db"))->getInt("MaxLevel"), 12);
    }
}

TEST(AppTest, ARecordingThatCannotBeWrittenFailsTheRun) {
    rotor_test::TempDir dir;
    // On Linux /dev/full opens normally and then fails writes for lack of space, so the error
    // cannot be noticed at opening. Buffered output may meet it only when flushed, hence a run of
    // a single frame besides a longer one.
    for (const char* frames : {"1", "12"}) {
        SCOPED_TRACE(frames);
        RunResult r =
            run(dir, headless(dir, kContent, "app basic", {"--frames", frames, "--record", "/dev/full"}));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot record to /dev/full"), std::string::npos) << r.err;
    }
}

// Settings strings and watched paths may hold bytes that are not UTF-8: the report is written all the
// same, with those bytes replaced.
TEST(AppTest, ReportReplacesBytesThatAreNotUtf8) {
    rotor_test::TempDir dir;
    {
        auto store = engine::SettingsStore::open(dir.file("settings.db"));
        ASSERT_NE(store, nullptr);
        // The byte 0xFF occurs nowhere in valid UTF-8, so this string cannot go into JSON
        // unchanged.
        store->setString("Name", "\xff");
    }
    // The watched path is split into two literals because a hex escape takes in as many hex digits
    // as follow. Written in one piece, the "e" after \xff would become part of the escape.
    RunResult r = run(dir, headless(dir, kContent, "app basic",
                                    {"--frames", "1", "--report", "-", "--watch",
                                     "Play\xff"
                                     "er"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // With exceptions off, bad JSON gives a discarded value instead of a throw, so the check below
    // can fail with the program's output in its message.
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // These three bytes are the UTF-8 form of U+FFFD, the replacement character: one bad byte
    // became one such character.
    EXPECT_EQ(j["settings"]["Name"], "\xef\xbf\xbd");
    // The replacement applies to keys as well as values. No object has this path, so its entry
    // says only that it does not exist.
    EXPECT_EQ(j["objects"]["Play\xef\xbf\xbd"
                           "er"],
              nlohmann::json({{"exists", false}}));
}

TEST(AppTest, ScenesInTheUsersContentFolderReplaceTheShippedOnes) {
    rotor_test::TempDir dir;
    // This is where the program looks by default: run() sets XDG_DATA_HOME to the "data" folder
    // inside the test's folder.
    const fs::path user = dir.path() / "data/rotorstorm/content";
    // The user's files have names of their own. What makes them stand in for other scenes is the
    // "name" inside, here "main menu" and "app basic".
    writeFile(user / "scenes/my_menu.json", R"({"name": "main menu", "objects": [{"name": "Player Made"}]})");
    writeFile(user / "scenes/my_basic.json",
              R"({"name": "app basic", "objects": [{"name": "Player Made"}]})");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool replaced;
    };
    // The first case names no scene and so starts in the main menu, which is why that scene is
    // replaced too. Giving --content alone leaves the user's folder out; --user-content brings it
    // back.
    const Case cases[] = {
        {"the shipped content and the user's data folder", {}, true},
        {"a content folder of its own, without the user's",
         {"--content", kContent, "--scene", "app basic"},
         false},
        {"a user folder named on the command line",
         {"--content", kContent, "--scene", "app basic", "--user-content", user.string()},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--frames", "2",       "--settings", dir.file("s.db"),
                                         "--report",   "-",        "--watch", "Player Made"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run(dir, args);
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        // "Player Made" is the one object of the user's scenes, so whether it exists tells which
        // version of the scene was loaded.
        EXPECT_EQ(j["objects"]["Player Made"]["exists"], c.replaced) << r.out;
    }
}

TEST(AppTest, ReportHasTheDocumentedKeysAndWatchedObjects) {
    rotor_test::TempDir dir;
    RunResult r = run(dir, headless(dir, kContent, "app basic",
                                    {"--frames", "30", "--mission", "3", "--variant", "21", "--report", "-",
                                     "--watch", "Box", "--watch", "Box/Lid", "--watch", "Nowhere"}));
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    for (const char* key : {"scene", "frames", "time", "timeScale", "fixedSteps", "mission", "screen",
                            "settings", "objects", "ads", "errors"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["scene"], "app basic");
    EXPECT_EQ(j["frames"], 30);
    // Thirty headless frames last half a second, a sixtieth each. The same half second holds 25
    // physics steps of 0.02 seconds, so the frame and step counts differ although the time agrees.
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(j["fixedSteps"], 25);
    EXPECT_EQ(j["timeScale"], 1.0);
    // The variant given on the command line comes back as the mission's currentScene, 21, while
    // the mission number appears below as the stored setting "Levels", 3.
    EXPECT_EQ(j["mission"]["currentScene"], 21);
    for (const char* field :
         {"soundEnable", "musicEnable", "maxLevel", "maxHealth", "myhealth", "g_bulletCount",
          "g_missileCount", "g_guideMissileCount", "c_bulletCount", "c_missileCount", "c_guideMissileCount",
          "healthbarBG", "healthbarHat", "enemyCount"})
        EXPECT_TRUE(j["mission"].contains(field)) << field;
    EXPECT_TRUE(j["screen"].is_null());  // no screen controller in this scene
    EXPECT_EQ(j["settings"]["Levels"], 3);
    EXPECT_TRUE(j["ads"].is_array());
    EXPECT_EQ(j["errors"], nlohmann::json::array());

    const auto& box = j["objects"]["Box"];
    EXPECT_EQ(box["exists"], true);
    EXPECT_EQ(box["active"], true);
    // The box's height and turn about the vertical axis come from the fixture scene; editing Box
    // there means changing these numbers.
    EXPECT_NEAR(box["position"][1].get<double>(), 2.0, 1e-4);
    EXPECT_NEAR(box["euler"][1].get<double>(), 45.0, 1e-3);
    // A watched path finds an inactive child too: the lid exists but is not active, so the two
    // fields have to be read separately.
    EXPECT_EQ(j["objects"]["Box/Lid"]["exists"], true);
    EXPECT_EQ(j["objects"]["Box/Lid"]["active"], false);
    // Watching a path that leads to no object is not an error. The run still exits with 0 and the
    // entry has no other fields, such as a position.
    EXPECT_EQ(j["objects"]["Nowhere"], nlohmann::json({{"exists", false}}));
}

TEST(AppTest, AReportFileIsWrittenAndARunIsRepeatable) {
    rotor_test::TempDir dir;
    // The flight test scene, flown and firing, each run with a fresh settings file.
    writeFile(dir.path() / "fly.jsonl",
              "{\"frame\": 0, \"axes\": {\"Horizontal\": 0.5, \"Vertical\": 1}, \"zones\": [0, 2, 3]}\n"
              "{\"frame\": 90, \"axes\": {\"Horizontal\": -1, \"Vertical\": -1}, \"zones\": [1, 4]}\n");
    // Builds the same command twice, with only the settings and report paths taken from the given
    // name. The seed and the input script stay the same, so a difference between the reports comes
    // from the run itself.
    auto args = [&](const std::string& report) {
        return std::vector<std::string>{"--headless",
                                        "--scene",
                                        "flight test",
                                        "--frames",
                                        "180",
                                        "--seed",
                                        "7",
                                        "--replay",
                                        dir.file("fly.jsonl"),
                                        "--settings",
                                        dir.file(report + ".db"),
                                        "--report",
                                        dir.file(report),
                                        "--watch",
                                        "Player",
                                        "--watch",
                                        "Main Camera"};
    };
    ASSERT_EQ(run(dir, args("a.json")).status, 0);
    ASSERT_EQ(run(dir, args("b.json")).status, 0);
    const std::string a = readFile(dir.path() / "a.json");
    // Makes sure that the first report is real JSON, so the comparison below cannot pass on two
    // equal but empty or broken files.
    EXPECT_TRUE(nlohmann::json::accept(a)) << a;
    // Compares the text and not the parsed values, so the order of keys and the printed digits
    // must agree as well.
    EXPECT_EQ(a, readFile(dir.path() / "b.json"));
    // A report that cannot be written fails the run.
    RunResult bad = run(dir, headless(dir, kContent, "app basic",
                                      {"--frames", "1", "--report", dir.file("no/such/folder/r.json")}));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot write the report"), std::string::npos) << bad.err;
}

TEST(AppTest, ABattleFlownByTheBotRepeatsExactly) {
    // Enemies firing, contacts, wrecks and the bot's choices: two runs of a real level agree to the byte.
    rotor_test::TempDir dir;
    // No --seed is given, unlike in the flight above, so a run must repeat with its default seed
    // too. At a sixtieth of a second per frame, 1500 frames are 25 seconds of battle.
    auto args = [&](const std::string& report) {
        return std::vector<std::string>{
            "--headless", "--scene",        "Sea",      "--variant", "1",          "--mission",
            "1",          "--autoplay",     "--frames", "1500",      "--settings", dir.file(report + ".db"),
            "--report",   dir.file(report), "--watch",  "Player"};
    };
    ASSERT_EQ(run(dir, args("a.json")).status, 0);
    ASSERT_EQ(run(dir, args("b.json")).status, 0);
    EXPECT_EQ(readFile(dir.path() / "a.json"), readFile(dir.path() / "b.json"));
}

TEST(AppTest, GarbageInTheSettingsFileIsKeptAsideAndTheRunGoesOn) {
    rotor_test::TempDir dir;
    const std::string garbage = "this is not a database, but it might be someone's progress\n";
    writeFile(dir.path() / "settings.db", garbage);
    RunResult r =
        run(dir, headless(dir, kContent, "app basic", {"--frames", "5", "--mission", "2", "--report", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // The mission number was stored and read back, so a working store has taken the place of the
    // unreadable file within the same run.
    EXPECT_EQ(j["settings"]["Levels"], 2);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. The rest of the name is left open.
        if (name.rfind("settings.db.corrupt-", 0) == 0) {
            ++kept;
            EXPECT_EQ(readFile(e.path()), garbage);
        }
    }
    // Exactly one copy must remain. None would mean that the player's file was lost, and more than
    // one that it was set aside repeatedly.
    EXPECT_EQ(kept, 1);
}

// The input as the touch-control layer saw it, from a recording: frame -> {Horizontal, zones}.
std::vector<nlohmann::json> recordedLines(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::istringstream in(readFile(p));
    // Blank lines are skipped. Unlike the reports, a malformed line throws here, which GoogleTest
    // reports as a failure of the test.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AppTest, AReplayedScriptDrivesTheAxesAndZonesTheGameSees) {
    rotor_test::TempDir dir;
    // The script also has a blank line, which must not stop it from being read, and names its
    // zones out of order, 2 before 0.
    writeFile(dir.path() / "in.jsonl",
              "{\"frame\": 2, \"axes\": {\"Horizontal\": 1}}\n"
              "\n"
              "{\"frame\": 6, \"axes\": {\"Vertical\": -0.5}, \"zones\": [2, 0]}\n"
              "{\"frame\": 9, \"axes\": {\"Horizontal\": 0, \"Vertical\": 0}, \"zones\": []}\n");
    RunResult r = run(dir, headless(dir, kContent, "app basic",
                                    {"--frames", "12", "--replay", dir.file("in.jsonl"), "--record",
                                     dir.file("out.jsonl")}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = recordedLines(dir.path() / "out.jsonl");
    // One line for the start and one for each of the three changes, at frames 2, 6 and 9. Frames
    // in which the input stays the same add nothing to the recording.
    ASSERT_EQ(lines.size(), 4u) << readFile(dir.path() / "out.jsonl");
    EXPECT_EQ(lines[0], nlohmann::json({{"frame", 0}}));  // every recording starts with its first frame
    EXPECT_EQ(lines[1]["frame"], 2);
    EXPECT_EQ(lines[1]["axes"]["Horizontal"], 1.0);
    EXPECT_EQ(lines[2]["frame"], 6);
    EXPECT_EQ(lines[2]["axes"]["Vertical"], -0.5);
    // The recording lists zones in ascending order, so the script's [2, 0] comes back as [0, 2].
    EXPECT_EQ(lines[2]["zones"], nlohmann::json({0, 2}));
    EXPECT_EQ(lines[3]["frame"], 9);
    // Letting go of the zones is recorded as an empty list, so that a playback knows to release
    // them.
    EXPECT_EQ(lines[3]["zones"], nlohmann::json::array());

    // Without a script, nothing moves and nothing but the start is recorded.
    RunResult idle = run(
        dir, headless(dir, kContent, "app basic", {"--frames", "12", "--record", dir.file("idle.jsonl")}));
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_EQ(recordedLines(dir.path() / "idle.jsonl"), (std::vector<nlohmann::json>{{{"frame", 0}}}));
}

// The game's own content (no --content: the program finds it by itself).
TEST(AppTest, FlightTestSceneLoadsTheLevelTablesOfTheVariantAndMission) {
    rotor_test::TempDir dir;
    struct Case {
        const char* variant;
        int bullets, missiles, guided;
    };
    // The ammunition loads differ between the two variants, while the enemy count of 41 is
    // expected for both. Both runs use one settings file, so what the first leaves there must not
    // change the loads of the second.
    for (const Case& c : {Case{"22", 1500, 500, 100}, Case{"21", 1200, 200, 50}}) {
        SCOPED_TRACE(c.variant);
        RunResult r =
            run(dir, {"--headless", "--scene", "flight test", "--variant", c.variant, "--mission", "3",
                      "--frames", "10", "--settings", dir.file("settings.db"), "--report", "-"});
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        // No input script is given, so nothing has been fired in these ten frames and the counters
        // still show the full loads.
        EXPECT_EQ(j["mission"]["c_bulletCount"], c.bullets);
        EXPECT_EQ(j["mission"]["c_missileCount"], c.missiles);
        EXPECT_EQ(j["mission"]["c_guideMissileCount"], c.guided);
        EXPECT_EQ(j["mission"]["enemyCount"], 41);
        EXPECT_EQ(j["errors"], nlohmann::json::array());
    }
}

TEST(AppTest, AReboundFireKeyInTheSettingsFiresTheGunAndTheOldKeyNoLonger) {
    rotor_test::TempDir dir;
    {
        // The inner block releases the store, so the binding is saved and the file is let go
        // before the program opens it.
        auto store = engine::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(store);
        store->setString("keys.gun", R"(["Space",""])");
    }
    // Variant 22 loads 1500 rounds; each run holds one key from the first frame.
    const struct {
        const char* key;
        bool fires;
    } cases[] = {{"Space", true}, {"J", false}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The key goes down at frame 0 and no later line releases it, so it stays held for the 60
        // frames of the run.
        writeFile(dir.path() / "hold.jsonl",
                  std::string("{\"frame\": 0, \"keysDown\": [\"") + c.key + "\"]}\n");
        RunResult r =
            run(dir, {"--headless", "--scene", "flight test", "--variant", "22", "--frames", "60", "--replay",
                      dir.file("hold.jsonl"), "--settings", dir.file("settings.db"), "--report", "-"});
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        // Only a drop below the full load is asked for, not an exact number, so a change to the
        // gun's rate of fire does not break this test.
        const int bullets = j["mission"]["c_bulletCount"];
        if (c.fires)
            EXPECT_LT(bullets, 1500);
        else
            EXPECT_EQ(bullets, 1500);
        // The run must leave the stored binding as it was, whichever key was held.
        EXPECT_EQ(j["settings"]["keys.gun"], R"(["Space",""])");
    }
}

TEST(AppTest, BadStoredOptionsAreCorrectedWithAWarningAndTheRunGoesOn) {
    rotor_test::TempDir dir;
    {
        auto store = engine::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(store);
        // Three kinds of bad value: text where a number belongs, a number that is not accepted,
        // and a string that is not the JSON a key binding needs.
        store->setString("touchSize", "huge");
        store->setInt("frameCap", 999);
        store->setString("keys.gun", "{not json");
    }
    RunResult r = run(dir, {"--headless", "--scene", "flight test", "--frames", "5", "--settings",
                            dir.file("settings.db"), "--report", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["settings"]["touchSize"], 100);
    EXPECT_EQ(j["settings"]["frameCap"], 60);
    // The two numbers are corrected to usable values, but the broken binding is removed
    // altogether, so its key must be missing from the report.
    EXPECT_FALSE(j["settings"].contains("keys.gun"));
    // One warning is expected for each setting by name, so a single general message would not be
    // enough.
    for (const char* key : {"touchSize", "frameCap", "keys.gun"})
        EXPECT_NE(r.err.find(std::string("setting \"") + key + "\""), std::string::npos) << r.err;
}

TEST(AppTest, HoldingHorizontalInAReplayTurnsThePlayerOneDegreePerPhysicsStep) {
    rotor_test::TempDir dir;
    writeFile(dir.path() / "turn.jsonl", "{\"frame\": 0, \"axes\": {\"Horizontal\": 1}}\n");
    // Returns the player's turn about the vertical axis after one second. The checks inside are
    // EXPECT because ASSERT returns without a value, which a function that returns a number does
    // not allow.
    auto yawAfter60Frames = [&](bool replay) {
        std::vector<std::string> args = {
            "--headless", "--scene", "flight test", "--frames", "60", "--settings", dir.file("settings.db"),
            "--report",   "-",       "--watch",     "Player"};
        if (replay) args.insert(args.end(), {"--replay", dir.file("turn.jsonl")});
        RunResult r = run(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_EQ(j["fixedSteps"], 50);
        return j["objects"]["Player"]["euler"][1].get<double>();
    };
    // Sixty frames are one second, which holds 50 physics steps; at one degree per step the player
    // has turned 50 degrees.
    EXPECT_NEAR(yawAfter60Frames(true), 50.0, 1e-3);
    // The same run without input must not turn at all, which shows that the 50 degrees come from
    // the replayed axis.
    EXPECT_NEAR(yawAfter60Frames(false), 0.0, 1e-3);
}

TEST(AppTest, AWindowedRunOnTheOffscreenDriverDrawsFramesAndWritesTheScreenshot) {
    rotor_test::TempDir dir;
    RunResult r =
        run(dir,
            {"--scene", "flight test", "--frames", "3", "--settings", dir.file("settings.db"), "--width",
             "320", "--height", "240", "--screenshot", dir.file("last.png"), "--report", "-"},
            "offscreen");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false)["frames"], 3) << r.out;
    const std::string png = readFile(dir.path() / "last.png");
    // A PNG file starts with an eight-byte signature whose second to fourth bytes spell "PNG". The
    // size check comes first because substr throws when it starts beyond the end of an empty
    // string.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(AppTest, TheDefaultFirstSceneIsTheMainMenuAndTheReportShowsItsScreenState) {
    rotor_test::TempDir dir;
    RunResult r =
        run(dir, {"--headless", "--frames", "5", "--settings", dir.file("settings.db"), "--report", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["scene"], "main menu");
    // A scene with a screen controller reports an object here, while "app basic", which has none,
    // reports null.
    ASSERT_TRUE(j["screen"].is_object()) << j["screen"];
    EXPECT_EQ(j["screen"]["currentState"], 0);  // the main menu's state
}

}  // namespace

// A mission flown by the bot leaves its replay; played back, the replay ends the mission exactly as the
// flight did. Against edited content it is refused, naming the file.
TEST(AppTest, AMissionsReplayRepeatsItToTheByteAndIsRefusedOnOtherContent) {
    rotor_test::TempDir dir;
    // The flight and its playback get settings folders of their own. Replays are kept beside the
    // settings file, so this separation lets the test see what each run wrote.
    const fs::path flown = dir.path() / "flown", watched = dir.path() / "watched";
    // No --frames is given: the run has to end by itself once the bot's mission is over.
    ASSERT_EQ(run(dir, {"--headless", "--scene", "Sea", "--variant", "1", "--mission", "1", "--autoplay",
                        "--settings", (flown / "settings.db").string(), "--report", dir.file("flown.json")})
                  .status,
              0);
    const fs::path replay = flown / "replays" / "v01-last.jsonl";
    ASSERT_TRUE(fs::exists(replay));
    const RunResult watch =
        run(dir, {"--headless", "--watch-replay", replay.string(), "--settings",
                  (watched / "settings.db").string(), "--report", dir.file("watched.json")});
    ASSERT_EQ(watch.status, 0) << watch.err;
    const auto a = nlohmann::json::parse(readFile(dir.path() / "flown.json"));
    const auto b = nlohmann::json::parse(readFile(dir.path() / "watched.json"));
    // The flight must really have been won, with no enemy left. Otherwise the comparison below
    // could agree on a mission that stopped early.
    EXPECT_EQ(a["results"]["outcome"], "cleared");
    EXPECT_GE(a["results"]["stars"].get<int>(), 1);
    EXPECT_EQ(a["mission"]["enemyCount"], 0);
    // Only what the mission itself produced is compared. Comparing the printed text makes numbers
    // agree to the last digit and shows both versions on failure.
    for (const char* key : {"mission", "time", "frames", "results"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(a[key].dump(), b[key].dump());
    }
    EXPECT_FALSE(fs::exists(watched / "replays"));  // watching records nothing

    // In the same run: the flight again from the replay's input, then WATCH on its complete panel; the
    // replay, watched in that run, ends the mission where the flight ended it.
    const long frames = a["frames"].get<long>();
    // The replay also serves as an ordinary input script, with one line added. The flight's frames
    // count from 0, so the press at frame number "frames" comes just after its last one.
    writeFile(dir.path() / "again.jsonl", readFile(replay) + "{\"frame\": " + std::to_string(frames) +
                                              ", \"press\": \"UI Root/Camera/Complete/Watch\"}\n");
    // The limit covers the flight, its playback of equal length and five spare frames: for 1000
    // flown frames the button is pressed at frame 1000 and the run may last 2005.
    ASSERT_EQ(run(dir, {"--headless", "--scene", "Sea", "--variant", "1", "--mission", "1", "--replay",
                        dir.file("again.jsonl"), "--frames", std::to_string(2 * frames + 5), "--settings",
                        dir.file("again.db"), "--report", dir.file("again.json")})
                  .status,
              0);
    const auto c = nlohmann::json::parse(readFile(dir.path() / "again.json"));
    EXPECT_TRUE(c["errors"].empty()) << c["errors"].dump();
    // The frame count is left out, since this run flew and then watched. The screen state is
    // compared instead: the playback must end on the same panel as the flight.
    for (const char* key : {"mission", "time", "results", "screen"}) {
        SCOPED_TRACE(std::string("watched in the same run: ") + key);
        EXPECT_EQ(a[key].dump(), c[key].dump());
    }

    // The same content with one scene file changed.
    const fs::path edited = dir.path() / "content";
    fs::copy(std::string(ROTOR_TEST_FIXTURES) + "/../../content", edited, fs::copy_options::recursive);
    // The added newline leaves the scene's meaning unchanged, yet the replay must still be
    // refused, so the content is judged by the bytes of its files and not by what they say.
    writeFile(edited / "scenes" / "level_sea.json", readFile(edited / "scenes" / "level_sea.json") + "\n");
    const RunResult refused = run(dir, {"--headless", "--watch-replay", replay.string(), "--content",
                                        edited.string(), "--settings", (watched / "settings.db").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("recorded against other content"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("content/scenes/level_sea.json (changed)"), std::string::npos) << refused.err;
}

// A mission flown in a window, entered through the menus (its frames of real time), plays back headless
// from its replay with every mission field, the time and the results the same.
TEST(AppTest, AMissionFlownInAWindowPlaysBackHeadlessTheSame) {
    rotor_test::TempDir dir;
    // Walks through the menus by object path up to the start of the mission. The presses are
    // frames apart because each button must be on screen when its turn comes; the flying input
    // begins only after Start at frame 40.
    writeFile(dir.path() / "play.jsonl",
              "{\"frame\": 2, \"press\": \"UI Root/Privacy Policy/Accept\"}\n"
              "{\"frame\": 5, \"press\": \"UI Root/MainMenu/Play\"}\n"
              "{\"frame\": 10, \"press\": \"UI Root/SelectLevel/Sea\"}\n"
              "{\"frame\": 20, \"press\": \"UI Root/Mission1Briefing/Easy\"}\n"
              "{\"frame\": 30, \"press\": \"UI Root/Guide Shade\"}\n"  // the first-flight guide
              "{\"frame\": 40, \"press\": \"UI Root/Camera/Opening/Start\"}\n"
              "{\"frame\": 41, \"zones\": [0, 2], \"axes\": {\"Horizontal\": 0.3}}\n"
              "{\"frame\": 150, \"axes\": {\"Horizontal\": -0.71}}\n");
    const fs::path flown = dir.path() / "flown";
    // A window's frames last as long as they really took, so their lengths vary. The replay must
    // carry enough to repeat them in a headless run, which otherwise uses equal steps.
    const RunResult window =
        run(dir,
            {"--replay", dir.file("play.jsonl"), "--frames", "300", "--width", "320", "--height", "240",
             "--settings", (flown / "settings.db").string(), "--report", dir.file("window.json")},
            "offscreen");
    ASSERT_EQ(window.status, 0) << window.err;
    const RunResult watch =
        run(dir, {"--headless", "--watch-replay", (flown / "replays" / "v01-last.jsonl").string(),
                  "--settings", dir.file("watch.db"), "--report", dir.file("watch.json")});
    ASSERT_EQ(watch.status, 0) << watch.err;
    const auto a = nlohmann::json::parse(readFile(dir.path() / "window.json"));
    const auto b = nlohmann::json::parse(readFile(dir.path() / "watch.json"));
    // Shows that the presses really led into the mission. A missed button would leave the run in a
    // menu.
    EXPECT_EQ(a["scene"], "Sea");
    // At least one shot must have been fired, so that the comparison covers the gun and not just
    // the flight.
    EXPECT_GT(a["results"]["shots"]["gun"].get<int>(), 0);
    // The frame count is not compared, because the windowed run also counts the frames spent in
    // the menus.
    for (const char* key : {"mission", "time", "results"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(a[key].dump(), b[key].dump());
    }
}
