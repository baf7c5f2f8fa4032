#pragma once
// The engine loop: one frame in the fixed order
//   1 input, 2 creation, 3 physics steps, 4 frame steps, 5 routines, 6 rendering + GUI pass, 7 end of frame
// and the scene loader's requests, which take effect at the end of the frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the last one made).
    static Engine* current() { return current_; }

    Scene& scene() { return *scene_; }
    bool hasScene() const { return static_cast<bool>(scene_); }
    // Replaces the scene at once (ends the old one and its routines). Used at start-up and by tests.
    void setScene(std::unique_ptr<Scene> scene);

    // Builds a scene by name (the scene loader provides it); null when the scene cannot be loaded.
    using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name)>;
    void setSceneFactory(SceneFactory f) { factory_ = std::move(f); }
    // Asks for a scene to be loaded at the end of this frame.
    void requestLoad(const std::string& name) { pendingLoad_ = name; }
    bool loadPending() const { return !pendingLoad_.empty(); }
    // Loads now; false (and the old scene kept) when it cannot be built.
    bool loadNow(const std::string& name);
    const std::string& loadedSceneName() const;

    // Runs one frame of `realDt` seconds of real time (scaled by the time scale for the game clock).
    void frame(float realDt);

    // Hooks the program sets: gather input (step 1), draw (step 6, before the GUI pass), after the frame.
    std::function<void()> onInput;
    std::function<void(Scene&)> onRender;
    std::function<void(Scene&)> onSceneLoaded;
    // A frame longer than this is cut to it, so catching up after a stall stays bounded.
    float maxDeltaTime = 1.0f / 3.0f;
    // Called when a scene was unloaded or loaded (systems drop per-scene state).
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

  private:
    static inline Engine* current_ = nullptr;
    std::unique_ptr<Scene> scene_;
    SceneFactory factory_;
    std::string pendingLoad_;
    bool quit_ = false;
};

}  // namespace engine
