#pragma once
// Mission replays: every mission records its input from its first frame, with what makes it repeat (the
// level variant, the mission number, the progress, the seed, the frame length, the variant's bests and
// a hash of each scene and template file), as an input script whose first line carries a "replay"
// object. When the mission's scene ends (or the program), the replay is kept in the replays folder as the
// variant's last ("v05-last.jsonl"), and once more when it made a new best ("v05-best-<n>.jsonl"). The
// folder keeps at most kMaxFiles: the oldest that is not a variant's latest best goes first.
//
// A mission scene starts from a known state: the random numbers are seeded again and the game clock
// starts at 0, so that playing the replay in a fresh run repeats it exactly.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

namespace engine {
class Content;
class Scene;
}  // namespace engine

namespace app {

// Each scene and template file the mission may use, by its display name, with a hash of its bytes.
std::map<std::string, std::string> contentIdentity(const engine::Content& content, const std::string& scene);
// The files whose hash differs, is missing or is new, as "content/templates/x.json (changed)".
std::vector<std::string> contentDifferences(const nlohmann::json& recorded,
                                            const std::map<std::string, std::string>& now);

// Whether a scene is one of the ten level scenes.
bool isMissionScene(const std::string& sceneName);

class MissionRecording {
  public:
    static constexpr int kMaxFiles = 60;

    MissionRecording(const engine::Content& content, std::filesystem::path folder, std::uint64_t seed,
                     float frameLength);
    ~MissionRecording();

    // The engine loaded a scene: a mission scene is started afresh and a new recording begins with its
    // first frame. The mission under way (if any) ends after its last frame is recorded.
    void sceneLoaded(engine::Scene& scene);
    // After every frame: this frame's input.
    void frameDone();
    // Keeps the mission under way (the program ends).
    void finish();

    // A mission is being recorded (or starts with the next frame).
    bool recording() const { return recording_ || pendingScene_.has_value(); }
    // The replay kept last (empty before any).
    const std::string& lastSaved() const { return lastSaved_; }
    // Prunes `folder` to kMaxFiles replays.
    static void prune(const std::filesystem::path& folder);

  private:
    void begin(const std::string& sceneName);
    void save();

    const engine::Content& content_;
    std::filesystem::path folder_;
    std::uint64_t seed_;
    float frameLength_;
    int missions_ = 0;
    std::optional<std::string> pendingScene_;  // a mission scene that starts with the next frame
    bool switching_ = false;                   // a scene was loaded at the end of this frame
    long framesDone_ = 0;                      // the engine's frame count at the last frameDone
    bool recording_ = false;
    long frame_ = 0;
    nlohmann::json header_;
    std::ostringstream text_;
    std::unique_ptr<engine::InputRecorder> recorder_;
    std::string lastSaved_;
};

// A saved replay, read back.
struct Replay {
    nlohmann::json header;
    engine::InputScript script;
};
// Reads a replay file; empty with `errors` set when it is not one.
std::optional<Replay> loadReplay(const std::string& path, std::vector<std::string>& errors);

// Puts the state a replay began with into the settings (its mission number, the variant's bests) and the
// mission state (variant, progress).
void applyReplaySettings(const nlohmann::json& header);

// Starts a mission scene from the state a replay expects: seeds the random numbers, the clock at 0.
void startMissionState(std::uint64_t seed);

}  // namespace app
