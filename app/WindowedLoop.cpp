#include "app/WindowedLoop.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#ifdef __EMSCRIPTEN__
#include "web/Page.h"
#endif

namespace app {

using namespace engine;

namespace {

double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

#ifndef __EMSCRIPTEN__
// Sleeps until `until` (seconds on the performance clock), the last millisecond by spinning.
void waitUntil(double until) {
    for (;;) {
        const double left = until - seconds();
        if (left <= 0) return;
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        else
            SDL_Delay(0);
    }
}
#endif

}  // namespace

int runWindowed(Engine& engine, const AppOptions& options, const LoopHooks& hooks) {
    // Game controllers are optional; the window is not.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    Window window;
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    // The player's graphics options; --fullscreen asks for full screen whatever they say.
    GraphicsSettings applied = GraphicsSettings::current();
    if (options.fullscreen) GraphicsSettings::current().fullscreen = applied.fullscreen = true;
    wo.fullscreen = applied.fullscreen;
    wo.vsync = applied.vsync;
    if (!window.open(wo)) return 1;
    Renderer renderer;
    if (!renderer.init()) return 1;
    // Drawing into a frame buffer keeps the last frame readable after it was shown.
    const bool shooting = !options.screenshotsAt.empty();
    renderer.setOffscreenTarget(!options.screenshotFile.empty() || shooting);
    long frames = 0;
    auto shotOf = [&](long frame) -> const std::string* {
        for (const auto& [n, file] : options.screenshotsAt)
            if (n == frame) return &file;
        return nullptr;
    };

    std::vector<SDL_Event> queued;
    auto pump = [&](bool suspended) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.handleEvent(e);
            if (e.type == SDL_WINDOWEVENT) continue;
            // While the game stands still, pointer motion is dropped; presses and releases are kept so
            // nothing stays held.
            if (suspended && (e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION)) continue;
            if (queued.size() >= 4096) continue;
            window.toDrawablePixels(e);
            queued.push_back(e);
        }
    };

    auto oldInput = std::move(engine.onInput);
    auto oldRender = std::move(engine.onRender);
    engine.onInput = [&] {
        Input::beginFrame();
        for (const SDL_Event& e : queued) Input::handleSdlEvent(e);
        queued.clear();
        if (hooks.beforeFrame) hooks.beforeFrame();
    };
    bool drawn = false;
    bool drawAll = false;
    engine.onRender = [&](Scene& scene) {
        if (shooting && !drawAll && !shotOf(frames + 1) && frames + 1 != options.frames) return;
        renderer.setViewport(window.drawableWidth(), window.drawableHeight());
        renderer.beginFrame();
        renderer.render(scene);
        renderer.beginGui();
        drawn = true;
    };

    // Options changed on the options screen take effect in the next frame.
    auto applyGraphics = [&] {
        const GraphicsSettings& g = GraphicsSettings::current();
        renderer.setRenderScale(g.renderScale);
        if (g.vsync != applied.vsync && SDL_GL_SetSwapInterval(g.vsync ? 1 : 0) != 0)
            Log::warning(std::string("vsync could not be changed: ") + SDL_GetError());
        if (g.fullscreen != applied.fullscreen &&
            SDL_SetWindowFullscreen(window.sdlWindow(), g.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
                0)
            Log::warning(std::string("full screen could not be changed: ") + SDL_GetError());
        applied = g;
    };

    double last = seconds();
    int status = 0;
    // One pass of the loop: false when the run is over.
    auto step = [&]() -> bool {
        if (options.frames >= 0 && frames >= options.frames) return false;
        pump(window.suspended());
        if (window.closeRequested() || engine.quitRequested()) return false;
        if (window.suspended()) {
            // Minimised or in the background: no frames, no game time; wait for the window to return.
#ifndef __EMSCRIPTEN__
            SDL_WaitEventTimeout(nullptr, 100);
#endif
            last = seconds();
            return true;
        }
        const double now = seconds();
        const float dt = shooting ? options.frameLength : static_cast<float>(now - last);
        last = now;
        applyGraphics();
        drawn = false;
        const int runs = hooks.framesToRun ? hooks.framesToRun(dt) : 1;
        const float frameDt = hooks.frameLength ? hooks.frameLength(dt) : dt;
        // Frames before the last of this turn run undrawn.
        bool stop = false;
        for (int k = 0; k + 1 < runs && !stop; ++k) {
            auto render = std::move(engine.onRender);
            engine.onRender = nullptr;
            engine.frame(frameDt);
            engine.onRender = std::move(render);
            ++frames;
            if ((hooks.afterFrame && !hooks.afterFrame()) || engine.quitRequested()) stop = true;
        }
        if (stop) return false;
        if (runs <= 0) {
#ifndef __EMSCRIPTEN__
            const int fps = GraphicsSettings::current().frameCap;
            waitUntil(now + (fps > 0 ? 1.0 / fps : 0.001));
#endif
            return true;
        }
        engine.frame(frameDt);
        if (drawn) {
            if (hooks.drawOverGame) hooks.drawOverGame();
            BusyIndicator::draw();  // over everything, while a slow step (a scene load) runs
            renderer.endGui();
            renderer.endFrame();
            window.swap();
            if (const std::string* file = shotOf(frames + 1); file && drawn) {
                if (!writePng(*file, renderer.width(), renderer.height(), renderer.readPixels())) status = 1;
            }
        }
        ++frames;
        if (hooks.afterFrame && !hooks.afterFrame()) return false;
        if (engine.quitRequested()) return false;
#ifndef __EMSCRIPTEN__
        // The player's frame-rate cap (30 or 60; 0: unlimited) over the rate the scene asks for. In a
        // browser the page's animation frames set the pace.
        const int fps = GraphicsSettings::current().frameCap;
        if (fps > 0 && !shooting) waitUntil(now + 1.0 / fps);
#endif
        return true;
    };
#ifdef __EMSCRIPTEN__
    // The browser calls the step once per animation frame; this never returns, and what lives on the
    // stack here and in main stays for the page's lifetime.
    web::runMainLoop(step);
#else
    while (step()) {
    }
#endif

    if (!options.screenshotFile.empty()) {
        if (!drawn && shooting && engine.hasScene()) {
            // A run that drew only some frames draws its last one again (no time passes), GUI and all.
            drawAll = true;
            engine.frame(0);
            if (drawn) {
                renderer.endGui();
                renderer.endFrame();
            }
        }
        if (!drawn && engine.hasScene()) {
            renderer.setViewport(window.drawableWidth(), window.drawableHeight());
            renderer.beginFrame();
            renderer.render(engine.scene());
        }
        if (!writePng(options.screenshotFile, renderer.width(), renderer.height(), renderer.readPixels()))
            status = 1;
        else
            Log::info("saved the last frame in " + options.screenshotFile);
    }

    engine.onInput = std::move(oldInput);
    engine.onRender = std::move(oldRender);
    renderer.shutdown();
    window.close();
    return status;
}

}  // namespace app
