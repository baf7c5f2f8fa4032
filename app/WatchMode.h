#pragma once
// Watching a mission's replay: the replay's scene is started from the replay's state, on a copy of the
// settings set as the mission began (watching keeps nothing), and driven only by the replay's input,
// frame by frame at the replay's frame length. In a window the bar at the foot of the screen (or the
// keys 1, 2 and 4) sets the speed, and its "BACK TO PANEL" (End, Escape) runs on to the mission's last
// panel without drawing; every other input of the player
// is dropped until the replay ends, so the pause panel's controls cannot change it. When it ends, the
// settings come back and the mission's outcome panel is there, as it was.
#include <memory>
#include <optional>

#include "app/MissionRecording.h"

namespace engine {
class Engine;
class Scene;
class SettingsStore;
}  // namespace engine

namespace app {

class WatchMode {
  public:
    WatchMode() = default;
    ~WatchMode();
    WatchMode(const WatchMode&) = delete;
    WatchMode& operator=(const WatchMode&) = delete;

    // Starts watching: the settings are swapped, the replay's scene is loaded at once (`now`) or at the
    // end of this frame. `window`: the player's own input is dropped while it plays.
    void start(engine::Engine& engine, Replay replay, bool now, bool window);
    bool active() const { return replay_.has_value(); }
    // 1, 2 or 4 times the speed; 0 skips to the end.
    void setSpeed(int speed);

    // The engine loaded a scene (the replay's starts from the replay's state).
    void sceneLoaded(engine::Scene& scene);
    // The input step of a frame: the watch keys, then the replay's input.
    void beforeFrame();
    // After a frame: at the replay's end the watch is over.
    void afterFrame();
    // Frames to run, undrawn, before the next drawn one (speed and skipping).
    int extraFrames() const;
    // The length of the next frame, given the real one.
    float frameLength(float realDt) const;
    // "REPLAY 2x" and the keys, over the game.
    void draw() const;

  private:
    void end();
    // A press on the watch's bar: a speed, or back to the panel.
    void pressBar();

    std::optional<Replay> replay_;
    std::unique_ptr<engine::SettingsStore> copy_;
    engine::SettingsStore* real_ = nullptr;
    bool window_ = false;
    bool playing_ = false;  // the replay's scene is loaded and its frames are counted
    long loadedAt_ = -1;    // the engine's frame count when its scene loaded
    long frame_ = 0, total_ = 0;
    float frameLength_ = 1.0f / 60.0f;
    int speed_ = 1;
    bool skipping_ = false;
};

}  // namespace app
