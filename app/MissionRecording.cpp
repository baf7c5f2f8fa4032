/*
 * Records each mission's input into memory, writes it out as a replay, and reads such a replay
 * back. frameDone is expected after every frame; when a scene loads in the middle of a frame, the
 * change of recording waits until frameDone has recorded that frame. save() joins header and input
 * into one text, writes it under the variant's name and lets prune() thin the folder. For
 * playback, loadReplay checks the header and applyReplaySettings puts its state in place, while
 * startMissionState serves recording and playback alike.
 */
#include "app/MissionRecording.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/Content.h"
#include "engine/platform/Settings.h"
#include "game/core/GlobalEngine.h"
#include "game/core/MissionResults.h"
#include "game/flow/AllGUI.h"

namespace app {

namespace {

// begin() writes this number and loadReplay asks for the same one, so raising it turns away every
// replay saved before.
constexpr int kReplayVersion = 1;

std::string hashFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "unreadable";
    // FNV-1a, 64 bits: enough to tell an edited file from the one recorded against.
    std::uint64_t h = 14695981039346656037ull;
    char buf[8192];
    // The last read usually comes up short and fails, yet gcount() still tells how many bytes
    // arrived; testing it too keeps the tail of the file in the hash.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the cast, a byte from 128 up could be sign-extended and flip the upper bits
            // of h.
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        if (!in) break;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// The clamp keeps the prefix at four characters, which prune() needs when it groups bests by
// substr(0, 4): 5 gives "v05-", 120 gives "v99-".
std::string variantPrefix(int variant) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "v%02d-", std::clamp(variant, 0, 99));
    return buf;
}

// "v05-.jsonl" (10 characters) is refused, "v05-last.jsonl" (14) accepted. prune() neither counts
// nor removes what this refuses.
bool isReplayFile(const std::filesystem::path& p) {
    const std::string n = p.filename().string();
    return n.size() > 10 && n[0] == 'v' && p.extension() == ".jsonl";
}

bool isBestFile(const std::filesystem::path& p) {
    return p.filename().string().find("-best-") != std::string::npos;
}

}  // namespace

// All templates go in, without asking which ones the scene uses. A scene the content does not know
// adds no entry.
std::map<std::string, std::string> contentIdentity(const engine::Content& content, const std::string& scene) {
    std::map<std::string, std::string> out;
    if (const engine::Content::File* f = content.scene(scene)) out[f->display] = hashFile(f->path);
    for (const auto& [name, file] : content.templates()) out[file.display] = hashFile(file.path);
    return out;
}

// Recorded {a, b} against {b with another hash, c} gives "a (missing)", "b (changed)", "c (new)".
// The first loop finds the first two kinds, the second the last. A recorded hash that is not a
// string counts as changed.
std::vector<std::string> contentDifferences(const nlohmann::json& recorded,
                                            const std::map<std::string, std::string>& now) {
    std::vector<std::string> out;
    if (!recorded.is_object()) return {"the replay names no content"};
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        const auto found = now.find(it.key());
        if (found == now.end())
            out.push_back(it.key() + " (missing)");
        else if (!it.value().is_string() || it.value().get<std::string>() != found->second)
            out.push_back(it.key() + " (changed)");
    }
    for (const auto& [name, hash] : now)
        if (!recorded.contains(name)) out.push_back(name + " (new)");
    return out;
}

bool isMissionScene(const std::string& sceneName) {
    // Tries variants 1, 4, 7 and so on to 28; a scene that only a variant in between names would
    // not be found.
    for (int v = 1; v <= 30; v += 3)
        if (game::AllGUI::sceneOfVariant(v) == sceneName) return true;
    return false;
}

// The frame count is left alone here: MissionRecording and WatchMode compare it with a stored
// count to tell which frame a load fell in.
void startMissionState(std::uint64_t seed) {
    engine::Random::seed(seed);
    engine::Time::setTimeScale(1);  // as a fresh run starts: the scene's own creation steps freeze it
    engine::TimeState& t = engine::Time::state();
    t.time = 0;
    t.fixedTime = 0;
}

// `content` is kept by reference and must outlive the recording. framesDone_ starts at the current
// count so that a scene loaded before the first frame counts as loaded between frames.
MissionRecording::MissionRecording(const engine::Content& content, std::filesystem::path folder,
                                   std::uint64_t seed, float frameLength)
    : content_(content),
      folder_(std::move(folder)),
      seed_(seed),
      frameLength_(frameLength),
      framesDone_(engine::Time::frameCount()) {}

// Saves nothing: a mission still being recorded is lost unless finish() was called first.
MissionRecording::~MissionRecording() = default;

void MissionRecording::sceneLoaded(engine::Scene& scene) {
    // Loaded at the end of a frame (whose input is still to be recorded), or before the first frame.
    const bool inFrame = engine::Time::frameCount() != framesDone_;
    switching_ = inFrame;
    // Cleared even when the new scene is no mission, so the last of several loads in one frame
    // decides.
    pendingScene_.reset();
    // Between frames the old mission's last frame is already recorded, so nothing has to wait for
    // frameDone.
    if (!inFrame && recording_) save();
    if (!isMissionScene(scene.name())) return;
    // Each mission of the run has a seed of its own, known to its replay.
    const std::uint64_t seed = seed_ + static_cast<std::uint64_t>(missions_++);
    // Run seed 1 gives the missions 1, 2, 3 and so on. Seeding happens at the load, not in
    // begin(), because WatchMode::sceneLoaded does it at the load too.
    startMissionState(seed);
    header_ = nlohmann::json::object();
    header_["seed"] = seed;
    if (inFrame)
        pendingScene_ = scene.name();
    else
        begin(scene.name());
}

void MissionRecording::begin(const std::string& sceneName) {
    const int variant = game::GlobalEngine::currentScene;
    const engine::SettingsStore& store = engine::Settings::store();
    // Only bests that exist are noted; applyReplaySettings deletes the keys it does not find here.
    nlohmann::json bests = nlohmann::json::object();
    for (const std::string& key :
         {game::MissionResults::starsKey(variant), game::MissionResults::timeKey(variant),
          game::MissionResults::accuracyKey(variant)})
        if (store.hasKey(key)) bests[key] = store.getInt(key);
    header_["version"] = kReplayVersion;
    header_["scene"] = sceneName;
    header_["variant"] = variant;
    header_["mission"] = store.getInt("Levels", 0);
    header_["maxLevel"] = game::GlobalEngine::maxLevel;
    header_["frameLength"] = frameLength_;
    header_["screen"] = {engine::Screen::width(), engine::Screen::height()};  // the presses' pixels
    header_["bests"] = bests;
    header_["content"] = contentIdentity(content_, sceneName);
    // str("") empties the buffer and clear() resets only the state flags, so reusing the stream
    // takes both.
    text_.str("");
    text_.clear();
    recorder_ = std::make_unique<engine::InputRecorder>(text_);
    recorder_->setAxesTracks(true);
    recording_ = true;
    frame_ = 0;
}

void MissionRecording::frameDone() {
    framesDone_ = engine::Time::frameCount();
    if (recording_ && recorder_) recorder_->recordFrame(frame_++);
    if (!switching_) return;
    // The frame that just ran belonged to the scene before the load.
    switching_ = false;
    if (recording_) save();
    if (pendingScene_) {
        // begin() takes the name by reference, so it needs a copy that outlives the reset of
        // pendingScene_.
        const std::string scene = *pendingScene_;
        pendingScene_.reset();
        begin(scene);
    }
}

void MissionRecording::finish() {
    if (recording_) save();
}

void MissionRecording::save() {
    recording_ = false;
    // A mission without a single recorded frame leaves no file.
    if (!recorder_ || frame_ == 0) return;
    recorder_->flush();
    header_["frames"] = frame_;
    const game::MissionResult r = game::MissionResults::current();
    header_["outcome"] = r.cleared() ? "cleared" : (game::MissionResults::settled() ? "failed" : "none");
    header_["stars"] = r.stars;
    nlohmann::ordered_json first;
    first["frame"] = 0;
    first["replay"] = header_;
    const std::string body = first.dump() + "\n" + text_.str();
    recorder_.reset();

    std::error_code ec;
    // An error here is not looked at; a missing folder shows when the files below cannot be
    // opened.
    std::filesystem::create_directories(folder_, ec);
    const int variant = header_.value("variant", 0);
    std::vector<std::filesystem::path> targets = {folder_ / (variantPrefix(variant) + "last.jsonl")};
    // The "last" file is overwritten by the variant's next mission, so a best gets a second file,
    // named by the time in milliseconds.
    if (r.newBest()) {
        const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        targets.push_back(folder_ / (variantPrefix(variant) + "best-" + std::to_string(stamp) + ".jsonl"));
    }
    for (const auto& target : targets) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << body;
        if (!out) {
            // Stops at the first failure: a target after it is not tried and the folder is not
            // pruned.
            engine::Log::warning("the mission's replay could not be kept in " + target.string());
            return;
        }
        lastSaved_ = target.string();
    }
    prune(folder_);
}

void MissionRecording::prune(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && isReplayFile(e.path()))
            files.emplace_back(e.last_write_time(ec), e.path());
    if (static_cast<int>(files.size()) <= kMaxFiles) return;
    std::sort(files.begin(), files.end());
    // A variant's newest best stays; of the rest, the oldest goes first.
    std::map<std::string, std::filesystem::path> newestBest;
    // Runs from oldest to newest, so each assignment replaces an older best and the newest is
    // left.
    for (const auto& [when, p] : files)
        if (isBestFile(p)) newestBest[p.filename().string().substr(0, 4)] = p;
    auto removable = [&](const std::filesystem::path& p) {
        return !isBestFile(p) || newestBest[p.filename().string().substr(0, 4)] != p;
    };
    std::size_t count = files.size();
    // With 63 replays, 2 of them no bests, the first pass removes those 2 and the second the
    // oldest replaced best, which makes 60. If only newest bests remain, the folder may stay above
    // the limit.
    for (int pass = 0; pass < 2 && count > static_cast<std::size_t>(kMaxFiles); ++pass)
        for (const auto& [when, p] : files) {
            if (count <= static_cast<std::size_t>(kMaxFiles)) break;
            // First the replays that are no best, then the bests that a newer one replaced.
            const bool now = pass == 0 ? !isBestFile(p) : removable(p) && isBestFile(p);
            // A file that could not be removed still counts, so the loop goes on to the next
            // oldest.
            if (now && std::filesystem::remove(p, ec)) --count;
        }
}

std::optional<Replay> loadReplay(const std::string& path, std::vector<std::string>& errors) {
    auto script = engine::InputScript::load(path, errors);
    if (!script) return std::nullopt;
    const auto& lines = script->lines();
    if (lines.empty() || !lines.front().replay) {
        errors.push_back(path + ": not a mission replay (its first line has no \"replay\")");
        return std::nullopt;
    }
    // `lines` points into the script, so the header must be parsed before the move; braces
    // guarantee that order. Malformed JSON gives a discarded value instead of an exception, and
    // is_object() then refuses it.
    Replay r{nlohmann::json::parse(*lines.front().replay, nullptr, false), std::move(*script)};
    const nlohmann::json& h = r.header;
    if (!h.is_object() || h.value("version", 0) != kReplayVersion || !h.contains("scene") ||
        !h["scene"].is_string() || !h.contains("frames") || !h["frames"].is_number_integer() ||
        !h.contains("seed") || !h["seed"].is_number_unsigned()) {
        errors.push_back(path + ": its \"replay\" line is not one this version can play");
        return std::nullopt;
    }
    return r;
}

// Writes to whichever store is current; WatchMode::start puts a copy there first to spare the
// player's own settings.
void applyReplaySettings(const nlohmann::json& header) {
    engine::SettingsStore& store = engine::Settings::store();
    const int variant = header.value("variant", 0);
    if (variant >= 1 && variant <= 30) game::GlobalEngine::currentScene = variant;
    if (header.contains("maxLevel") && header["maxLevel"].is_number_integer())
        game::GlobalEngine::maxLevel = header["maxLevel"].get<int>();
    if (const int mission = header.value("mission", 0); mission >= 1 && mission <= 10)
        store.setInt("Levels", mission);
    const nlohmann::json bests = header.value("bests", nlohmann::json::object());
    // A best the replay did not have is deleted, or the mission would be measured against a result
    // that did not exist when it was recorded.
    for (const std::string& key :
         {game::MissionResults::starsKey(variant), game::MissionResults::timeKey(variant),
          game::MissionResults::accuracyKey(variant)}) {
        if (bests.contains(key) && bests[key].is_number_integer())
            store.setInt(key, bests[key].get<int>());
        else if (store.hasKey(key))
            store.deleteKey(key);
    }
}

}  // namespace app
