#pragma once
// The system's busy indicator: a spinner over the screen while something slow runs (a scene load).
//
// start() shows it until stop(), or until the scene it was started in has been replaced by another one
// (a requested load has finished) and it has been up for at least kMinimumSeconds of real time, so that
// it is seen over the loading screen. It turns in real time, so also while the game is frozen.
// The program draws it after the GUI pass of each frame, on top of everything: BusyIndicator::draw().
namespace engine {

enum class BusyStyle { Large, White, Small };

class BusyIndicator {
  public:
    static void setStyle(BusyStyle style) { style_ = style; }
    static BusyStyle style() { return style_; }
    static void start();
    static void stop();
    // Shown now (checks whether the scene it was started in is still the one running).
    static bool shown();
    // Draws the spinner through Draw2D::current() when shown; does nothing otherwise.
    static void draw();

    // The spinner's dots: how many, and how many turns a second.
    static constexpr int kDots = 12;
    static constexpr float kTurnsPerSecond = 1.0f;
    static constexpr float kMinimumSeconds = 0.5f;

  private:
    static inline BusyStyle style_ = BusyStyle::Large;
    static inline bool running_ = false;
    static inline const void* scene_ = nullptr;
    static inline float startedAt_ = 0;
};

}  // namespace engine
