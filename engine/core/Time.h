#pragma once
// The game clock. Scaled time stops at time scale 0; real time never stops.
// Inside a physics step deltaTime() is the fixed step length.
namespace engine {

struct TimeState {
    double time = 0, realTime = 0, fixedTime = 0;  // doubles so long runs keep their precision
    float deltaTime = 0, realDeltaTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1;
    long frameCount = 0, fixedSteps = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    static float time() { return static_cast<float>(s.time); }
    static float deltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
    static float unscaledTime() { return static_cast<float>(s.realTime); }
    static float unscaledDeltaTime() { return s.realDeltaTime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    static float timeScale() { return s.timeScale; }
    // Negative or non-finite scales are refused (kept as they were).
    static void setTimeScale(float scale);
    static long frameCount() { return s.frameCount; }
    static long fixedStepCount() { return s.fixedSteps; }
    static bool inFixedStep() { return s.inFixedStep; }
    // Frames per second the windowed loop aims for (-1: no limit of its own).
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine side.
    using State = TimeState;
    static State& state() { return s; }
    static void reset() { s = State{}; }

  private:
    static inline State s{};
    static inline int targetFrameRate_ = -1;
};

// Screen size in pixels and orientation, as the game reads them.
class Screen {
  public:
    static int width() { return w; }
    static int height() { return h; }
    static bool landscape() { return w >= h; }
    static void set(int width, int height) {
        w = width;
        h = height;
    }

  private:
    static inline int w = 1280;
    static inline int h = 720;
};

}  // namespace engine
