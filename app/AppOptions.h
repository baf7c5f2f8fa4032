#pragma once
// Command-line options of the rotorstorm program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    std::string scene = "main menu";
    std::optional<int> variant;  // --variant N: the level variant (currentScene)
    std::optional<int> mission;  // --mission N: the stored mission number ("Levels")
    long frames = -1;            // --frames N: stop after N frames (-1: run until quit)
    std::uint64_t seed = 1;
    std::string replayFile, recordFile, reportFile, settingsFile, contentDir, screenshotFile;
    // --user-content DIR: the player's folder of scenes and templates that take the place of the
    // shipped ones. Without it, the one in the user's data folder, unless --content was given.
    std::string userContentDir;
    std::vector<std::string> watch;
    // --watch-replay FILE: a saved mission replay to play; --replays DIR: where missions' replays go.
    std::string watchReplayFile, replaysDir;
    int watchSpeed = 1;  // --watch-speed: 1, 2, 4, or 0 to skip to the end
    // --screenshot-at N FILE (repeatable): frame N (from 1) saved as PNG. Such a run keeps the fixed frame
    // length of a headless run, so it repeats, and draws only the frames it saves.
    std::vector<std::pair<long, std::string>> screenshotsAt;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool autoplay = false;
    float frameLength = 1.0f / 60.0f;  // headless runs use a fixed frame length
};

}  // namespace app
