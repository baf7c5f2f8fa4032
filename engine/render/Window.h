#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (loaded through libepoxy), resizable
// and high-DPI aware. It keeps engine::Screen at the drawable size in pixels. With SDL_VIDEODRIVER=
// offscreen it draws without any display (EGL on Mesa); under Xvfb it behaves like a normal window.
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Rotorstorm";
    int width = 1280, height = 720;  // window size (points; the drawable may have more pixels)
    bool fullscreen = false;         // desktop-sized borderless full screen
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests and benchmarks draw without showing anything
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (reason in the log) when it cannot.
    bool open(const WindowOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles the window's own events (size, focus, minimise, close); other events are ignored.
    void handleEvent(const SDL_Event& e);
    // The window was closed or the program was asked to quit.
    bool closeRequested() const { return closeRequested_; }
    // Minimised, or it had the focus and lost it: the game should stop advancing until this is false.
    bool suspended() const { return minimised_ || focusLost_; }

    // Shows the frame drawn (after renderer.endFrame()).
    void swap();
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // Drawable pixels per window point (2 on a high-DPI screen).
    float pixelScaleX() const { return scaleX_; }
    float pixelScaleY() const { return scaleY_; }
    // Re-reads the drawable size (and engine::Screen); true when it changed.
    bool updateSize();
    SDL_Window* sdlWindow() const { return window_; }
    const std::string& videoDriver() const { return driver_; }

    // An SDL event whose window coordinates are turned into drawable pixels, for the input layer.
    void toDrawablePixels(SDL_Event& e) const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    bool closeRequested_ = false, minimised_ = false, focusLost_ = false, hadFocus_ = false;
    int drawableW_ = 0, drawableH_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    std::string driver_;
};

}  // namespace engine
