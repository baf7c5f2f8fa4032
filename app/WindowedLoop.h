#pragma once
// The windowed run: SDL window + GL renderer; the same engine frames as a headless run.
#include <functional>

#include "app/AppOptions.h"
#include "engine/core/Engine.h"

namespace app {

struct LoopHooks {
    // Called at the start of every frame (input step) after SDL events were handed to the input layer.
    std::function<void()> beforeFrame;
    // Called after every frame; return false to stop.
    std::function<bool()> afterFrame;
    // Called in the GUI pass of every drawn frame, over everything the game drew.
    std::function<void()> drawOverGame;
    // How many frames to run for this turn of the loop, given the real time since the last (the last of
    // them drawn; 0: none this time), and the game length of each. Unset: one frame of the real time.
    std::function<int(float realDt)> framesToRun;
    std::function<float(float realDt)> frameLength;
};

// Opens the window (offscreen when SDL_VIDEODRIVER=offscreen), runs frames until quit or the frame limit,
// writes --screenshot of the last frame. Returns the process exit status.
int runWindowed(engine::Engine& engine, const AppOptions& options, const LoopHooks& hooks);

}  // namespace app
