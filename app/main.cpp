// rotorstorm: the game, windowed or headless (see README.md for the flags).
// Exit status: 0 ok, 1 a scene, script or file could not be loaded or written, 2 bad command line.
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppOptions.h"
#include "app/MissionRecording.h"
#include "app/Options.h"
#include "app/Report.h"
#include "app/SceneReload.h"
#include "app/WatchMode.h"
#include "app/WindowedLoop.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Model.h"
#include "game/GameTypes.h"
#include "game/bot/PilotBot.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/ReplayWatch.h"
#include "game/ui/Options.h"
#ifdef __EMSCRIPTEN__
#include "web/Page.h"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// True when both paths name one existing file (the same device and inode, whatever the names).
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// An output of the run that is the settings database (or a file SQLite keeps beside it) would overwrite
// the player's progress: named, and the run refused.
bool outputsSpareTheSettings(const app::AppOptions& o, const std::string& settingsPath) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &o.recordFile}, {"--report", &o.reportFile}, {"--screenshot", &o.screenshotFile}};
    for (const auto& [flag, file] : outputs) {
        if (file->empty() || *file == "-") continue;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            if (!sameFile(*file, settingsPath + suffix)) continue;
            std::cerr << "rotorstorm: " << flag << " " << *file << " is the settings file " << settingsPath
                      << suffix << "; choose another file\n";
            return false;
        }
    }
    return true;
}

// Headless: fixed-length frames until the frame limit or until the game asks to quit.
void runHeadless(engine::Engine& engine, const app::AppOptions& o, const app::LoopHooks& hooks,
                 long& frames) {
    engine.onInput = [&] {
        engine::Input::beginFrame();
        if (hooks.beforeFrame) hooks.beforeFrame();
    };
    while ((o.frames < 0 || frames < o.frames) && !engine.quitRequested()) {
        engine.frame(o.frameLength);
        ++frames;
        if (hooks.afterFrame && !hooks.afterFrame()) break;
    }
    engine.onInput = nullptr;
}

int run(int argc, char** argv) {
    app::AppOptions o;
    switch (app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), o)) {
        case app::ParseResult::Exit:
            return kExitOk;
        case app::ParseResult::Error:
            return kExitUsage;
        case app::ParseResult::Run:
            break;
    }

    // --watch-replay: the run takes the replay's scene, seed, frame length and length.
    std::optional<app::Replay> watched;
    if (!o.watchReplayFile.empty()) {
        std::vector<std::string> errors;
        watched = app::loadReplay(o.watchReplayFile, errors);
        if (!watched) {
            std::cerr << "rotorstorm: cannot play the replay " << o.watchReplayFile << ":\n";
            for (const auto& e : errors) std::cerr << "  " << e << "\n";
            return kExitFailure;
        }
        const nlohmann::json& h = watched->header;
        o.scene = h["scene"].get<std::string>();
        o.seed = h["seed"].get<std::uint64_t>();
        if (h.contains("frameLength") && h["frameLength"].is_number())
            o.frameLength = h["frameLength"].get<float>();
        // Its presses are pixels of the screen it was recorded on.
        if (h.contains("screen") && h["screen"].is_array() && h["screen"].size() == 2 &&
            h["screen"][0].is_number_integer() && h["screen"][1].is_number_integer()) {
            o.width = std::clamp(h["screen"][0].get<int>(), 16, 16384);
            o.height = std::clamp(h["screen"][1].get<int>(), 16, 16384);
        }
        // Headless, the run ends with the replay; a window stays on the mission's last panel.
        if (o.frames < 0 && o.headless) o.frames = h["frames"].get<long>();
    }

    engine::Log::setPrintLevel(engine::LogLevel::Warning);
    engine::Random::seed(o.seed);
    engine::Screen::set(o.width, o.height);
    engine::registerEngineComponents();
    game::registerGameComponents();

    // Saved settings. A bad file never stops the run: the store keeps it aside or runs on memory.
    const std::string settingsPath =
        o.settingsFile.empty() ? engine::DataPaths::defaultSettingsPath() : o.settingsFile;
    if (!outputsSpareTheSettings(o, settingsPath)) return kExitUsage;
    std::unique_ptr<engine::SettingsStore> store =
        engine::SettingsStore::open(settingsPath, engine::Log::intSink());
    if (!store) store = engine::SettingsStore::openInMemory(engine::Log::intSink());
    engine::Settings::setStore(store.get());
    // Every way out of main lets go of the store before it is freed.
    struct StoreRelease {
        ~StoreRelease() { engine::Settings::setStore(nullptr); }
    } releaseStore;

    // The player's options (bindings, touch layout, graphics, volumes), corrected where the file is bad.
    game::Options::loadAll();

    // What the level select and the briefing would have set before the level loads.
    if (o.variant) game::GlobalEngine::currentScene = *o.variant;
    if (o.mission) engine::Settings::store().setInt("Levels", *o.mission);

    // Input script and recording.
    std::optional<engine::InputScript> script;
    if (!o.replayFile.empty()) {
        std::vector<std::string> errors;
        script = engine::InputScript::load(o.replayFile, errors);
        if (!script) {
            std::cerr << "rotorstorm: cannot use the input script " << o.replayFile << ":\n";
            for (const auto& e : errors) std::cerr << "  " << e << "\n";
            return kExitFailure;
        }
    }
    engine::InputRecorder recorder;
    if (!o.recordFile.empty()) {
        std::string error;
        if (!recorder.open(o.recordFile, error)) {
            std::cerr << "rotorstorm: cannot record to " << o.recordFile << ": " << error << "\n";
            return kExitFailure;
        }
    }

    // Audio: a headless run opens no device (sources stay silent).
    engine::AudioDeviceOptions audioOptions;
    audioOptions.silent = o.headless;
    engine::AudioDevice audio(audioOptions);

    if (o.headless && !o.screenshotFile.empty()) engine::Log::warning("--screenshot needs a window; ignored");

    int status = kExitOk;
    long frames = 0;
    {
        // The loader outlives the engine: the scene's template copies come from it.
        // The user's own scenes and templates, when there are any, take the place of the shipped ones.
        const std::string userContent = !o.userContentDir.empty() ? o.userContentDir
                                        : o.contentDir.empty()    ? engine::DataPaths::userContentDir()
                                                                  : std::string();
        engine::SceneLoader loader(engine::Content::locate(o.contentDir), engine::Content::kMaxFileSize,
                                   userContent);
        // Models and pictures come from the same content folder when it has its own.
        if (std::filesystem::is_directory(loader.content().root() / "models"))
            engine::ModelLibrary::instance().setDirectory((loader.content().root() / "models").string());
        if (std::filesystem::is_directory(loader.content().root() / "images"))
            engine::setImageDirectory((loader.content().root() / "images").string());
        engine::Engine engine;
        engine::installSceneLoader(engine, loader);
        // Every mission is recorded, except while a replay is being watched.
        app::WatchMode watch;
        std::optional<app::MissionRecording> recording;
        if (watched) {
            const auto differences =
                app::contentDifferences(watched->header.value("content", nlohmann::json()),
                                        app::contentIdentity(loader.content(), o.scene));
            if (!differences.empty()) {
                std::cerr << "rotorstorm: the replay " << o.watchReplayFile
                          << " was recorded against other content:\n";
                for (const auto& d : differences) std::cerr << "  " << d << "\n";
                return kExitFailure;
            }
        } else {
            const std::filesystem::path folder =
                !o.replaysDir.empty() ? std::filesystem::path(o.replaysDir)
                                      : std::filesystem::path(settingsPath).parent_path() / "replays";
            recording.emplace(loader.content(), folder, o.seed, o.frameLength);
        }
        engine.onSceneLoaded = [&](engine::Scene& scene) {
            if (watch.active())
                watch.sceneLoaded(scene);
            else if (recording)
                recording->sceneLoaded(scene);
        };
        if (watched) {
            watch.start(engine, std::move(*watched), true, !o.headless);
            watch.setSpeed(o.watchSpeed);
        }
        if (watched ? engine.loadedSceneName() != o.scene : !engine.loadNow(o.scene)) {
            // The loader has logged every problem ("file: /json/pointer: message") above this line.
            std::cerr << "rotorstorm: scene \"" << o.scene << "\" could not be loaded from "
                      << loader.content().root().string() << "\n";
            return kExitFailure;
        }
        // The outcome panels' WATCH: the mission just flown, again, from the replay kept of it.
        game::ReplayWatch::setHandler([&] {
            if (!recording || watch.active()) return;
            recording->finish();
            std::vector<std::string> errors;
            auto replay = app::loadReplay(recording->lastSaved(), errors);
            if (!replay) {
                for (const auto& e : errors) engine::Log::warning(e);
                return;
            }
            watch.start(engine, std::move(*replay), false, !o.headless);
        });
        struct HandlerRelease {
            ~HandlerRelease() { game::ReplayWatch::setHandler(nullptr); }
        } releaseHandler;

        long scriptFrame = 0;
        // --autoplay: the pilot bot plays through the same controls; without --frames the run ends a
        // few seconds after the mission's outcome has settled.
        std::optional<game::PilotBot> bot;
        if (o.autoplay) bot.emplace();
        app::LoopHooks hooks;
        hooks.beforeFrame = [&] {
            if (watch.active()) {
                watch.beforeFrame();
            } else {
                if (script) script->apply(scriptFrame);
                if (bot) bot->frame(engine);
            }
            ++scriptFrame;
        };
        // F5 in a window reloads the running scene from disk, between two frames.
        app::SceneReload reload(loader);
        hooks.afterFrame = [&] {
            if (recorder.isOpen()) recorder.recordFrame(scriptFrame - 1);
            if (recording) recording->frameDone();
            watch.afterFrame();
            if (!o.headless && engine::Input::keyReleased("F5")) reload.reload(engine);
            if (bot && !bot->missing().empty()) return false;
            return !(bot && o.frames < 0 && bot->finished());
        };
        hooks.drawOverGame = [&] {
            reload.draw();
            watch.draw();
        };
        // In a window, a mission being recorded or watched runs in frames of the fixed length (as many
        // as the real time calls for; a watch at its speed), so that its replay repeats it.
        double behind = 0;
        hooks.framesToRun = [&](float realDt) {
            if (watch.active()) return watch.extraFrames() + 1;
            if (!recording || !recording->recording()) {
                behind = 0;
                return 1;
            }
            behind = std::min(behind + realDt, 0.25);
            const int n = static_cast<int>(behind / o.frameLength);
            behind -= n * double(o.frameLength);
            return n;
        };
        hooks.frameLength = [&](float realDt) {
            if (watch.active()) return watch.frameLength(realDt);
            return recording && recording->recording() ? o.frameLength : realDt;
        };

#ifdef __EMSCRIPTEN__
        web::setPageEngine(&engine, &o.watch);
#endif
        if (o.headless) {
            runHeadless(engine, o, hooks, frames);
        } else {
            status = app::runWindowed(engine, o, hooks);
            frames = engine::Time::frameCount();
        }
        if (bot && !bot->missing().empty()) status = kExitFailure;  // said once where it stopped
        if (recording) recording->finish();
        engine.onSceneLoaded = nullptr;
        if (recorder.isOpen() && !recorder.flush()) {
            std::cerr << "rotorstorm: cannot record to " << o.recordFile
                      << ": the recording could not be written\n";
            status = kExitFailure;
        }

        if (!o.reportFile.empty()) {
            const nlohmann::json report = app::buildReport(engine, frames, o.watch);
            if (!app::writeReport(report, o.reportFile)) status = kExitFailure;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing may end the program without a word: whatever escapes is named, and the run fails.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rotorstorm: stopped by an unexpected error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "rotorstorm: stopped by an unexpected error\n";
    }
    return kExitFailure;
}
