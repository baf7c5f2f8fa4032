// rotorstorm: the game, windowed or headless (see README.md for the flags).
// Exit status: 0 ok, 1 a scene, script or file could not be loaded or written, 2 bad command line.
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/Options.h"
#include "app/Report.h"
#include "app/SceneReload.h"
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
#include "game/ui/Options.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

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

    engine::Log::setPrintLevel(engine::LogLevel::Warning);
    engine::Random::seed(o.seed);
    engine::Screen::set(o.width, o.height);
    engine::registerEngineComponents();
    game::registerGameComponents();

    // Saved settings. A bad file never stops the run: the store keeps it aside or runs on memory.
    const std::string settingsPath =
        o.settingsFile.empty() ? engine::DataPaths::defaultSettingsPath() : o.settingsFile;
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
        if (!engine.loadNow(o.scene)) {
            // The loader has logged every problem ("file: /json/pointer: message") above this line.
            std::cerr << "rotorstorm: scene \"" << o.scene << "\" could not be loaded from "
                      << loader.content().root().string() << "\n";
            return kExitFailure;
        }

        long scriptFrame = 0;
        // --autoplay: the pilot bot plays through the same controls; without --frames the run ends a
        // few seconds after the mission's outcome has settled.
        std::optional<game::PilotBot> bot;
        if (o.autoplay) bot.emplace();
        app::LoopHooks hooks;
        hooks.beforeFrame = [&] {
            if (script) script->apply(scriptFrame);
            if (bot) bot->frame(engine);
            ++scriptFrame;
        };
        // F5 in a window reloads the running scene from disk, between two frames.
        app::SceneReload reload(loader);
        hooks.afterFrame = [&] {
            if (recorder.isOpen()) recorder.recordFrame(scriptFrame - 1);
            if (!o.headless && engine::Input::keyReleased("F5")) reload.reload(engine);
            return !(bot && o.frames < 0 && bot->finished());
        };
        hooks.drawOverGame = [&] { reload.draw(); };

        if (o.headless) {
            runHeadless(engine, o, hooks, frames);
        } else {
            status = app::runWindowed(engine, o, hooks);
            frames = engine::Time::frameCount();
        }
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
