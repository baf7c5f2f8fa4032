#pragma once
// What the player's devices did in this frame: keys, the primary pointer, touches and the gamepad.
//
// The program calls, at the input step of every frame:
//   Input::beginFrame();                      // drops last frame's edges and ended touches
//   for each SDL event: Input::handleSdlEvent(e);
//   script.apply(frame);                      // an input script, when replaying
// Scripts and tests feed the same state through the inject* functions.
//
// Screen points have their origin at the bottom left, in pixels of engine::Screen.
// Key names: "Escape", "Space", "Return", "Left", "Right", "Up", "Down", "A".."Z", "0".."9"; other keys
// keep SDL's name for them ("Tab", "F1", ...). The phone's back button reads as "Escape". Which keys and
// pad buttons are the back key (Escape, the pad's Back and Start by default) is the binding table's
// (engine/input/Bindings.h). Names are matched without regard to case.
#include <map>
#include <string>
#include <vector>

#include "engine/math/Math.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;             // stable while the finger is down; freed ids are reused
    Vec2 position{0};       // now (or where it was lifted)
    Vec2 startPosition{0};  // where it went down
    TouchPhase phase = TouchPhase::Began;
    bool beganThisFrame = false;  // with phase Ended: a tap that went down and up within this frame
    // Made by an input script's pointer press: it reaches the widgets and on-screen textures but not the
    // touch-control layer, which takes a script's "zones" and "axes" instead.
    bool scripted = false;
};

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Axes and zones set by an input script; the touch-control layer reads them like a touch.
struct ScriptedControls {
    std::map<std::string, float> axes;  // "Horizontal", "Vertical"
    std::vector<int> zones;             // zone ids held
};

// What the touch-control layer made of this frame's input (published by it, read by the recorder).
struct ControlState {
    float horizontal = 0, vertical = 0;
    std::vector<int> zonesPressed;  // ascending ids
};

class Input {
  public:
    // Keys: went down / went up in this frame, or down now.
    static bool keyPressed(const std::string& name);
    static bool keyReleased(const std::string& name);
    static bool keyHeld(const std::string& name);
    // A key or pad button bound to the back action (Escape, the phone's back button, the pad's Back and
    // Start by default) was released in this frame.
    static bool backPressed();
    // Every key released in this frame, in the order of release (names as listed above).
    static const std::vector<std::string>& keysReleased();

    // Primary pointer: the left mouse button, or the first finger down while no other holds it.
    static Vec2 pointerPosition();
    static Vec2 pointerDownPosition();  // where it last went down
    static bool pointerDown();          // went down in this frame
    static bool pointerHeld();          // down now
    static bool pointerUp();            // went up in this frame

    // Touches of this frame: fingers, and the mouse while its left button is down (as one touch).
    // Touches that ended in the last frame are gone; those ending now are listed with phase Ended.
    static const std::vector<Touch>& touches();
    static const Touch* touch(int id);

    // Gamepad (all connected pads merged). Sticks -1..1 with up and right positive; triggers 0..1.
    static float padAxis(PadAxis a);
    static bool padHeld(PadButton b);
    static bool padPressed(PadButton b);
    static bool padReleased(PadButton b);
    static int padCount();

    // Frame bookkeeping. frameNumber() counts beginFrame() calls (controls use it to run once a frame).
    static void beginFrame();
    static long frameNumber();
    // Forgets everything (held keys, touches, pad, scripted controls). Tests and scene restarts.
    static void reset();

    // Feeds one SDL event: keyboard, mouse, fingers, game controllers (including hot-plug).
    static void handleSdlEvent(const SDL_Event& e);

    // Injection for scripts and tests; the same paths the SDL events take.
    static void injectKeyDown(const std::string& name);
    static void injectKeyUp(const std::string& name);  // a release edge even when it was not held
    // The mouse (or a script's pointer, `scripted`): one touch while its button is down.
    static void injectPointerDown(const Vec2& p, bool scripted = false);
    static void injectPointerMove(const Vec2& p);
    static void injectPointerUp(const Vec2& p);
    static void injectTap(const Vec2& p, bool scripted = false);  // down and up at p within this frame
    static int injectTouchBegin(const Vec2& p);
    static void injectTouchMove(int id, const Vec2& p);
    static void injectTouchEnd(int id);
    static void injectPadAxis(PadAxis a, float value);
    static void injectPadButton(PadButton b, bool down);

    // Controls set by the input script (persist until changed).
    static ScriptedControls& scripted();
    // Published by the touch-control layer each frame; null when nothing was published this frame.
    static void publishControls(const ControlState& s);
    static const ControlState* controls();

    // The canonical spelling of a key name ("escape" -> "Escape", "a" -> "A").
    static std::string keyName(const std::string& name);
};

}  // namespace engine
