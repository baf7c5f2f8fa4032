/*
 * Keeps one SDL window and its OpenGL context, and tracks size, focus and close requests for the
 * game loop. open() starts SDL video if needed, then makes the window, then the context; a failure
 * along the way goes through close(), so a false return leaves nothing open. handleEvent() sets
 * the flags and calls updateSize(), which stores the drawable size and the scale factors that
 * toDrawablePixels() applies, and passes the size on to Screen.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/GL.h"

namespace engine {

Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& o) {
    // A second call succeeds without doing anything: the new options are not applied to the window
    // already open.
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::error(std::string("cannot start the video system: ") + SDL_GetError());
            return false;
        }
        // close() stops the video subsystem only when this is set, so video started elsewhere
        // keeps running.
        ownsVideo_ = true;
    }
    const char* drv = SDL_GetCurrentVideoDriver();
    // SDL returns null when no driver is current, and a std::string must not be assigned a null
    // pointer.
    driver_ = drv ? drv : "";
    // SDL falls back to its offscreen driver when there is no display: a window nobody sees. Only
    // draw offscreen when asked to (SDL_VIDEODRIVER=offscreen, as tests and screenshot runs do).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver_ == "offscreen" && !(asked && SDL_strcasecmp(asked, "offscreen") == 0)) {
        Log::error(
            "no display to open a window on (is DISPLAY set?); use --headless, or "
            "SDL_VIDEODRIVER=offscreen to draw without a display");
        // No window exists yet; this stops the video subsystem if it was started above.
        close();
        return false;
    }
    // The attributes are global to SDL and must be set before the window is created, because its
    // pixel format is chosen from them. The reset drops values left by an earlier window.
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // In a browser: WebGL 2, which SDL asks for as OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and colour sizes are minimums; the driver may give more bits.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Each side falls back on its own: width 0 with height 600 opens 1280 x 600.
    const int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::error(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
        close();
        return false;
    }
    // The version check, the swap interval and glGetString() below all need a current context.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#ifndef __EMSCRIPTEN__
    // libepoxy reports ten times the major version plus the minor one, so a driver with 3.1 gives
    // 31 and is logged as "3.1".
    if (epoxy_gl_version() < 33) {
        Log::error("OpenGL 3.3 is needed; this driver offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10));
        close();
        return false;
    }
#endif
    // Adaptive vsync when the driver has it, else plain vsync; neither is an error.
    if (o.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Flags left from an earlier window would make a reopened one report a close request or a
    // suspension at once.
    closeRequested_ = minimised_ = focusLost_ = hadFocus_ = false;
    // Gives Screen its size before the first event arrives, and the log line below its numbers.
    updateSize();
    Log::info(std::string("window ") + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + driver_ + ")");
    return true;
}

// The context goes before its window and the window before the video subsystem it lives in. Each
// member is cleared afterwards, so calling this twice, or after a half-finished open(), does no
// harm.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

bool Window::updateSize() {
    if (!window_) return false;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Without a usable drawable size the window's size stands in for both sides, which makes both
    // scales 1.
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    // A 1280 x 720 window with a 2560 x 1440 drawable gets a scale of 2 on both axes; a zero
    // window side gives 1 instead of a division by zero.
    scaleX_ = ww > 0 ? float(dw) / float(ww) : 1.0f;
    scaleY_ = wh > 0 ? float(dh) / float(wh) : 1.0f;
    const bool changed = dw != drawableW_ || dh != drawableH_;
    drawableW_ = std::max(1, dw);
    drawableH_ = std::max(1, dh);
    Screen::set(drawableW_, drawableH_);
    return changed;
}

void Window::handleEvent(const SDL_Event& e) {
    // A quit event belongs to no window, so it is handled before the window ID is compared.
    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        return;
    }
    if (e.type != SDL_WINDOWEVENT || !window_ || e.window.windowID != SDL_GetWindowID(window_)) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            updateSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            focusLost_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Without a window manager a window may never get the focus; only losing a focus it had
            // pauses the game.
            if (hadFocus_) focusLost_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateSize();
            break;
        default:
            break;
    }
}

// Changes the caller's event in place, so it must run once per event: at scale 2 a second pass
// would turn x = 100 into 400 instead of 200. Fractions are cut off, so 101 at scale 1.5 becomes
// 151.
void Window::toDrawablePixels(SDL_Event& e) const {
    if (scaleX_ == 1 && scaleY_ == 1) return;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.x = static_cast<Sint32>(float(e.button.x) * scaleX_);
            e.button.y = static_cast<Sint32>(float(e.button.y) * scaleY_);
            break;
        case SDL_MOUSEMOTION:
            e.motion.x = static_cast<Sint32>(float(e.motion.x) * scaleX_);
            e.motion.y = static_cast<Sint32>(float(e.motion.y) * scaleY_);
            break;
        default:
            break;
    }
}

void Window::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap shows nothing and ends no frame for the GL driver, which then keeps
    // every frame's released buffer storage: finishing the frame lets it go.
    if (driver_ == "offscreen") glFinish();
}

}  // namespace engine
