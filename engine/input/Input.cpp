/*
 * Gathers keyboard, pointer, touch and gamepad input into one process-wide State and answers
 * queries from it. handleSdlEvent translates SDL events into calls to the inject functions, or to
 * the touch helpers beneath them, so real and injected input follow one path. beginFrame must run
 * before a frame's events are fed in, since it drops the one-frame pressed and released marks
 * while the held state carries over. The mouse and the fingers become entries in one touch list,
 * and the first to go down while the pointer is free drives it until that touch ends.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Bindings.h"

namespace engine {

namespace {

struct KeyState {
    std::string name;  // canonical spelling
    bool held = false, pressed = false, released = false;
};

constexpr int kAxes = static_cast<int>(PadAxis::Count);
constexpr int kButtons = static_cast<int>(PadButton::Count);

enum class PointerOwner { None, Mouse, Finger };

struct State {
    std::map<std::string, KeyState> keys;  // by lower-case name
    std::vector<std::string> released;
    bool phoneBackReleased = false;  // the phone's back button is the back key whatever the bindings say

    Vec2 pointer{0}, pointerDownAt{0};
    bool pointerDown = false, pointerHeld = false, pointerUp = false;
    PointerOwner owner = PointerOwner::None;
    int ownerTouch = -1;

    std::vector<Touch> touches;
    // The touch made by the mouse button, or -1 while it is up. It is separate from ownerTouch
    // because a finger may own the pointer while the mouse is down too.
    int mouseTouch = -1;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;

    // Axes and buttons are kept once, not per pad: events of all open pads write to the same
    // entries.
    std::array<float, kAxes> padAxes{};
    std::array<bool, kButtons> padHeld{}, padPressed{}, padReleased{};
    std::map<SDL_JoystickID, SDL_GameController*> pads;

    ScriptedControls scripted;
    ControlState controls;
    // The frame in which `controls` was published; -1 matches no frame, so controls() gives null
    // until the first publish.
    long controlsFrame = -1;
    long frame = 0;
};

State& st() {
    static State s;
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Finds or creates the entry, filed under the lower-case canonical name, so "enter" and "Return"
// share the entry "return".
KeyState& keyState(const std::string& name) {
    const std::string canonical = Input::keyName(name);
    KeyState& k = st().keys[lower(canonical)];
    if (k.name.empty()) k.name = canonical;
    return k;
}

const KeyState* findKey(const std::string& name) {
    auto& keys = st().keys;
    if (keys.empty()) return nullptr;  // no key seen yet (touch and pad play, scripts): nothing to spell out
    auto it = keys.find(lower(Input::keyName(name)));
    return it == keys.end() ? nullptr : &it->second;
}

std::string sdlKeyName(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "Escape";
        case SDLK_SPACE:
            return "Space";
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        default:
            break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z) return std::string(1, static_cast<char>('A' + (sym - SDLK_a)));
    if (sym >= SDLK_0 && sym <= SDLK_9) return std::string(1, static_cast<char>('0' + (sym - SDLK_0)));
    // SDL_GetKeyName gives an empty string for a key it has no name for; the keycode then serves
    // as the name, which keeps such keys distinct.
    const char* n = SDL_GetKeyName(sym);
    if (n && *n) return n;
    return str("Key", static_cast<long>(sym));
}

// Picks the lowest id not in the list: with 0 and 2 taken it gives 1. Ended touches stay listed
// until beginFrame, so an id is not used again within the frame in which its touch ended.
int freeTouchId() {
    const auto& t = st().touches;
    for (int id = 0;; ++id)
        if (std::none_of(t.begin(), t.end(), [id](const Touch& x) { return x.id == id; })) return id;
}

// The result points into the touches vector, so it must not be kept across beginTouch or
// beginFrame, which add and remove elements.
Touch* findTouch(int id) {
    for (Touch& t : st().touches)
        if (t.id == id) return &t;
    return nullptr;
}

// Fingers and the mouse both come through these three; `mouse` says which one owns the pointer.
int beginTouch(const Vec2& p, bool mouse, bool scripted = false) {
    State& s = st();
    Touch t;
    t.id = freeTouchId();
    t.scripted = scripted;
    t.position = t.startPosition = p;
    t.phase = TouchPhase::Began;
    t.beganThisFrame = true;
    s.touches.push_back(t);
    // A touch takes the pointer only while nobody holds it, so a second finger leaves it with the
    // first. When the owner lifts, a finger still down does not inherit the pointer; the next new
    // touch takes it.
    if (!s.pointerHeld) {
        s.owner = mouse ? PointerOwner::Mouse : PointerOwner::Finger;
        s.ownerTouch = t.id;
        s.pointerHeld = true;
        s.pointerDown = true;
        s.pointer = s.pointerDownAt = p;
    }
    return t.id;
}

void moveTouch(int id, const Vec2& p) {
    State& s = st();
    Touch* t = findTouch(id);
    if (!t || t->phase == TouchPhase::Ended) return;
    // Began is kept for the rest of the frame even if the touch moves, so that a reader who polls
    // once per frame does not miss the start.
    if (t->position != p && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    t->position = p;
    if (s.owner != PointerOwner::None && s.ownerTouch == id) s.pointer = p;
}

// A null `p` ends the touch where it last was. The entry stays in the list as Ended until
// beginFrame so that the frame can see it, and ending it a second time does nothing.
void endTouch(int id, const Vec2* p) {
    State& s = st();
    Touch* t = findTouch(id);
    if (!t || t->phase == TouchPhase::Ended) return;
    if (p) t->position = *p;
    t->phase = TouchPhase::Ended;
    if (s.owner != PointerOwner::None && s.ownerTouch == id) {
        s.pointer = t->position;
        s.pointerHeld = false;
        s.pointerUp = true;
        s.owner = PointerOwner::None;
        s.ownerTouch = -1;
    }
}

// SDL counts window y downward from the top, the screen frame counts upward from the bottom: on a
// screen 720 high, y 100 becomes 620.
Vec2 windowToScreen(float x, float y) {
    return {x, static_cast<float>(Screen::height()) - y};
}

// SDL gives finger positions as fractions of the window: on a 1280 by 720 screen, (0.25, 0.25)
// becomes (320, 540).
Vec2 fingerToScreen(float x, float y) {
    return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

// Buttons go up through injectPadButton so that each held one leaves a released mark; clearing
// padHeld directly would lose it.
void resetPad() {
    State& s = st();
    s.padAxes.fill(0);
    for (int b = 0; b < kButtons; ++b)
        if (s.padHeld[b]) Input::injectPadButton(static_cast<PadButton>(b), false);
}

bool padAxisOf(Uint8 sdlAxis, PadAxis& out) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

bool padButtonOf(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

// SDL announces a new pad by device index but a removed one by instance id, so the map is filed
// under the instance id, which stays the same while the pad is connected.
void padAdded(int deviceIndex) {
    State& s = st();
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::warning(str("game controller ", deviceIndex, " could not be opened: ", SDL_GetError()));
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (s.pads.count(id)) {
        SDL_GameControllerClose(gc);  // already open: drop the extra reference
        return;
    }
    s.pads[id] = gc;
    Log::info(
        str("game controller connected: ", SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?"));
}

void padRemoved(SDL_JoystickID id) {
    State& s = st();
    auto it = s.pads.find(id);
    if (it != s.pads.end()) {
        SDL_GameControllerClose(it->second);
        s.pads.erase(it);
    }
    resetPad();  // a stick held at the moment of unplugging must not stay deflected
}

}  // namespace

// Folds aliases in any case to one spelling ("enter" to "Return"), raises a single letter ("j" to
// "J") and returns other names as they came, such as "F1". The result maps to itself, so a name
// may pass through more than once.
std::string Input::keyName(const std::string& name) {
    static const std::map<std::string, std::string> named = {
        {"escape", "Escape"}, {"ac_back", "Escape"}, {"ac back", "Escape"}, {"space", "Space"},
        {"return", "Return"}, {"enter", "Return"},   {"left", "Left"},      {"right", "Right"},
        {"up", "Up"},         {"down", "Down"}};
    const std::string l = lower(name);
    auto it = named.find(l);
    if (it != named.end()) return it->second;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    return name;
}

bool Input::keyPressed(const std::string& name) {
    const KeyState* k = findKey(name);
    return k && k->pressed;
}

bool Input::keyReleased(const std::string& name) {
    const KeyState* k = findKey(name);
    return k && k->released;
}

// Back acts on release. The phone's button needs its own mark because it arrives as "Escape",
// which the player may have bound to something else.
bool Input::backPressed() {
    return st().phoneBackReleased || Bindings::released(Action::Back);
}

bool Input::keyHeld(const std::string& name) {
    const KeyState* k = findKey(name);
    return k && k->held;
}

const std::vector<std::string>& Input::keysReleased() {
    return st().released;
}

Vec2 Input::pointerPosition() {
    return st().pointer;
}
Vec2 Input::pointerDownPosition() {
    return st().pointerDownAt;
}
bool Input::pointerDown() {
    return st().pointerDown;
}
bool Input::pointerHeld() {
    return st().pointerHeld;
}
bool Input::pointerUp() {
    return st().pointerUp;
}

const std::vector<Touch>& Input::touches() {
    return st().touches;
}

const Touch* Input::touch(int id) {
    return findTouch(id);
}

float Input::padAxis(PadAxis a) {
    const int i = static_cast<int>(a);
    return i >= 0 && i < kAxes ? st().padAxes[i] : 0.0f;
}
bool Input::padHeld(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && st().padHeld[i];
}
bool Input::padPressed(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && st().padPressed[i];
}
bool Input::padReleased(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kButtons && st().padReleased[i];
}
int Input::padCount() {
    return static_cast<int>(st().pads.size());
}

void Input::beginFrame() {
    State& s = st();
    for (auto& [_, k] : s.keys) k.pressed = k.released = false;
    s.released.clear();
    s.phoneBackReleased = false;
    s.pointerDown = s.pointerUp = false;
    // Ended touches go first, as the loop below would turn them back into Stationary ones.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.beganThisFrame = false;
    }
    s.padPressed.fill(false);
    s.padReleased.fill(false);
    ++s.frame;
}

long Input::frameNumber() {
    return st().frame;
}

void Input::reset() {
    State& s = st();
    const long frame = s.frame;
    // Assigning a new State would lose the controller handles without closing them, so they are
    // moved out first. The finger map is emptied, so later motion or lifting of a finger that was
    // down finds no entry and is ignored.
    auto pads = std::move(s.pads);
    s = State{};
    s.pads = std::move(pads);  // devices stay open; only their state is forgotten
    s.frame = frame + 1;
}

void Input::handleSdlEvent(const SDL_Event& e) {
    State& s = st();
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) injectKeyDown(sdlKeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_AC_BACK) s.phoneBackReleased = true;
            injectKeyUp(sdlKeyName(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; these carry SDL_TOUCH_MOUSEID and are
            // skipped, because the finger events already report the same contact.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                injectPointerDown(
                    windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                injectPointerUp(
                    windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                injectPointerMove(
                    windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;  // made up from the mouse, which we read itself
            const auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
            auto it = s.fingers.find(key);
            if (it != s.fingers.end()) endTouch(it->second, nullptr);  // a lost up: end the old one first
            s.fingers[key] = beginTouch(fingerToScreen(e.tfinger.x, e.tfinger.y), false);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = s.fingers.find(std::make_pair(e.tfinger.touchId, e.tfinger.fingerId));
            if (it != s.fingers.end()) moveTouch(it->second, fingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = s.fingers.find(std::make_pair(e.tfinger.touchId, e.tfinger.fingerId));
            if (it != s.fingers.end()) {
                const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
                endTouch(it->second, &p);
                s.fingers.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            padAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            PadAxis a;
            if (!padAxisOf(e.caxis.axis, a)) break;
            float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            if (a == PadAxis::LeftY || a == PadAxis::RightY) v = -v;  // SDL has down positive
            if (a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger) v = std::max(v, 0.0f);
            injectPadAxis(a, v);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (padButtonOf(e.cbutton.button, b)) injectPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
}

void Input::injectKeyDown(const std::string& name) {
    KeyState& k = keyState(name);
    // Only the change from up to down counts as a press. A tap inside one frame leaves pressed and
    // released both set, with held false.
    if (!k.held) k.pressed = true;
    k.held = true;
}

// A release is recorded even if no press was seen, as after a reset with the key still down; a
// second up in the same frame is not listed again.
void Input::injectKeyUp(const std::string& name) {
    KeyState& k = keyState(name);
    k.held = false;
    if (!k.released) st().released.push_back(k.name);
    k.released = true;
}

void Input::injectPointerDown(const Vec2& p, bool scripted) {
    State& s = st();
    if (s.mouseTouch >= 0) endTouch(s.mouseTouch, nullptr);  // a lost button-up
    s.mouseTouch = beginTouch(p, true, scripted);
}

void Input::injectPointerMove(const Vec2& p) {
    State& s = st();
    // Without a mouse touch, motion moves the pointer only while no touch owns it, so the mouse
    // does not pull the pointer away from a finger.
    if (s.mouseTouch >= 0)
        moveTouch(s.mouseTouch, p);
    else if (s.owner == PointerOwner::None)
        s.pointer = p;  // hovering
}

void Input::injectPointerUp(const Vec2& p) {
    State& s = st();
    if (s.mouseTouch < 0) return;
    endTouch(s.mouseTouch, &p);
    s.mouseTouch = -1;
}

// Both halves land in one frame: the touch is Ended while beganThisFrame still tells that it
// started, and pointerDown and pointerUp are both true if the pointer was free.
void Input::injectTap(const Vec2& p, bool scripted) {
    injectPointerDown(p, scripted);
    injectPointerUp(p);
}

int Input::injectTouchBegin(const Vec2& p) {
    return beginTouch(p, false);
}

void Input::injectTouchMove(int id, const Vec2& p) {
    moveTouch(id, p);
}

void Input::injectTouchEnd(int id) {
    endTouch(id, nullptr);
}

void Input::injectPadAxis(PadAxis a, float value) {
    const int i = static_cast<int>(a);
    // std::clamp would let a NaN through, so non-finite values are dropped and the axis keeps its
    // last value.
    if (i < 0 || i >= kAxes || !std::isfinite(value)) return;
    st().padAxes[i] = std::clamp(value, -1.0f, 1.0f);
}

void Input::injectPadButton(PadButton b, bool down) {
    State& s = st();
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kButtons) return;
    if (down && !s.padHeld[i]) s.padPressed[i] = true;
    if (!down && s.padHeld[i]) s.padReleased[i] = true;
    s.padHeld[i] = down;
}

// Callers write through this reference; beginFrame leaves the contents alone, and reset restores
// the defaults.
ScriptedControls& Input::scripted() {
    return st().scripted;
}

void Input::publishControls(const ControlState& c) {
    st().controls = c;
    st().controlsFrame = st().frame;
}

// Controls count only for the frame they were published in: after beginFrame this is null until
// publishControls runs again, so the last frame's controls are not reused.
const ControlState* Input::controls() {
    return st().controlsFrame == st().frame ? &st().controls : nullptr;
}

}  // namespace engine
