// Keys, the primary pointer, touches and the gamepad as SDL events reach them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEvents.h"

using engine::Input;
using engine::PadAxis;
using engine::PadButton;
using engine::TouchPhase;
using engine::Vec2;

namespace {

using sdltest::finger;
using sdltest::keyEvent;
using sdltest::mouseButton;
using sdltest::mouseMotion;
using sdltest::padAxis;
using sdltest::padButton;

// Screen size and input state are static. The size is put back because one test changes it, and
// every expected position depends on it through the scaling and the flipped y axis.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::set(1280, 720);
        Input::reset();
    }
    void TearDown() override {
        engine::Screen::set(1280, 720);
        Input::reset();
    }
    static void feed(const SDL_Event& e) { Input::handleSdlEvent(e); }
};

TEST_F(InputTest, KeysGiveDownHeldAndUpEdgesUnderTheirNames) {
    // Escape and the Android back key share one name, so code that asks for "Escape" answers to
    // both.
    const struct {
        SDL_Keycode sym;
        const char* name;
    } cases[] = {{SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"},
                 {SDLK_SPACE, "Space"},   {SDLK_RETURN, "Return"},
                 {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},
                 {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},
                 {SDLK_a, "A"},           {SDLK_z, "Z"},
                 {SDLK_0, "0"},           {SDLK_9, "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input::beginFrame();
        feed(keyEvent(SDL_KEYDOWN, c.sym));
        EXPECT_TRUE(Input::keyPressed(c.name));
        EXPECT_TRUE(Input::keyHeld(c.name));
        EXPECT_FALSE(Input::keyReleased(c.name));

        Input::beginFrame();
        // The last argument marks the event as a repeat. The new frame has cleared the first
        // press, so a repeat taken as a press would show here.
        feed(keyEvent(SDL_KEYDOWN, c.sym, 1));  // auto-repeat is not a new press
        EXPECT_FALSE(Input::keyPressed(c.name));
        EXPECT_TRUE(Input::keyHeld(c.name));

        Input::beginFrame();
        feed(keyEvent(SDL_KEYUP, c.sym));
        EXPECT_TRUE(Input::keyReleased(c.name));
        EXPECT_FALSE(Input::keyHeld(c.name));
        // Back comes with the release of the key, not with its press, and only for the two keys
        // named "Escape".
        EXPECT_EQ(Input::backPressed(), std::string(c.name) == "Escape");
        // The release of the case before is gone by now, so the list holds this key alone.
        ASSERT_EQ(Input::keysReleased().size(), 1u);
        EXPECT_EQ(Input::keysReleased()[0], c.name);

        Input::beginFrame();
        EXPECT_FALSE(Input::keyReleased(c.name));
        EXPECT_FALSE(Input::backPressed());
    }
    // Names match without regard to case.
    feed(keyEvent(SDL_KEYDOWN, SDLK_q));
    EXPECT_TRUE(Input::keyHeld("q"));
    EXPECT_TRUE(Input::keyHeld("Q"));
}

TEST_F(InputTest, MouseIsThePrimaryPointerAndOneTouchWithBottomLeftOrigin) {
    Input::beginFrame();
    feed(mouseMotion(10, 10));  // hovering moves the pointer but makes no touch
    // SDL counts y from the top and Input from the bottom: 720 - 10 = 710.
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 710));
    EXPECT_TRUE(Input::touches().empty());

    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 700));
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);

    Input::beginFrame();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    // No event arrived in this frame, so it is beginFrame() that turns Began into Stationary.
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);

    Input::beginFrame();
    feed(mouseMotion(300, 320));
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    // 720 - 320 = 400. The start position stays where the button went down, which lets a drag be
    // measured from it.
    EXPECT_EQ(Input::touches()[0].position, Vec2(300, 400));
    EXPECT_EQ(Input::touches()[0].startPosition, Vec2(100, 700));

    Input::beginFrame();
    feed(mouseButton(SDL_MOUSEBUTTONUP, 300, 320));
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    // A finished touch stays in the list for the rest of its frame so that its end can be seen;
    // the next beginFrame() removes it.
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);

    Input::beginFrame();
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_TRUE(Input::touches().empty());

    // Mouse events that SDL makes up from touches are left to the finger events.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    // SDL can report one finger both as a touch and as a mouse. Taking both would count the same
    // press twice.
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::touches().empty());
}

TEST_F(InputTest, ATapWithinOneFrameIsDownAndUpInThatFrame) {
    Input::beginFrame();
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 40, 700));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 40, 700));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    // The touch must survive its own release until the frame ends, or a quick tap would go
    // unnoticed. Its phase can only say Ended, so beganThisFrame keeps the fact that it also
    // started here.
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::touches()[0].beganThisFrame);
    Input::beginFrame();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::touches().empty());
}

TEST_F(InputTest, FingersAreScaledToTheScreenAndTrackedSeparately) {
    engine::Screen::set(800, 400);
    Input::beginFrame();
    // Finger positions are fractions of the window with y from the top: 0.25 * 800 = 200 and (1 -
    // 0.75) * 400 = 100.
    feed(finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f));
    feed(finger(SDL_FINGERDOWN, 22, 0.5f, 0.5f));
    ASSERT_EQ(Input::touches().size(), 2u);
    // The ids are handed out by Input and are not SDL's 11 and 22, so they are read back instead
    // of assumed.
    const int a = Input::touches()[0].id, b = Input::touches()[1].id;
    EXPECT_NE(a, b);
    EXPECT_EQ(Input::touches()[0].position, Vec2(200, 100));
    EXPECT_EQ(Input::touches()[1].position, Vec2(400, 200));
    // The first finger is the primary pointer; the second one's moves do not move it.
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(200, 100));

    Input::beginFrame();
    feed(finger(SDL_FINGERMOTION, 22, 1.0f, 0.0f));
    // (1, 0) is the top right corner for SDL, which is (800, 400) when counted from the bottom
    // left.
    EXPECT_EQ(Input::touch(b)->position, Vec2(800, 400));
    EXPECT_EQ(Input::touch(b)->phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touch(a)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::pointerPosition(), Vec2(200, 100));

    Input::beginFrame();
    feed(finger(SDL_FINGERUP, 11, 0.25f, 0.75f));
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::touch(a)->phase, TouchPhase::Ended);
    // The second finger goes on undisturbed when the primary one lifts.
    EXPECT_EQ(Input::touch(b)->phase, TouchPhase::Stationary);

    // The freed id is given to the next finger; a finger down while another holds on takes the pointer.
    Input::beginFrame();
    // The touch of finger 11 was dropped at the start of this frame, which frees its id. SDL's (0,
    // 1) is the bottom left corner and becomes (0, 0).
    feed(finger(SDL_FINGERDOWN, 33, 0.0f, 1.0f));
    ASSERT_NE(Input::touch(a), nullptr);
    EXPECT_EQ(Input::touch(a)->position, Vec2(0, 0));
    EXPECT_TRUE(Input::pointerDown());
}

TEST_F(InputTest, GamepadAxesAndButtonsAreNormalised) {
    // Values are divided by 32767 and kept within -1 to 1: -32768 would otherwise give slightly
    // less than -1. The stick's y axis is also negated, since SDL reports up as negative, so 16384
    // reads as about -0.5.
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 value;
        PadAxis as;
        float expected;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, PadAxis::LeftX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, PadAxis::LeftX, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, PadAxis::LeftY, 1.0f},  // pushed up reads positive
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, PadAxis::LeftY, -16384.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, PadAxis::RightTrigger, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, PadAxis::LeftTrigger, 0.0f},
    };
    for (const auto& c : axes) {
        // An axis keeps its latest value and has no edges, so this loop needs no beginFrame().
        feed(padAxis(c.axis, c.value));
        EXPECT_FLOAT_EQ(Input::padAxis(c.as), c.expected);
    }

    Input::beginFrame();
    feed(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::padPressed(PadButton::A));
    EXPECT_TRUE(Input::padHeld(PadButton::A));
    Input::beginFrame();
    EXPECT_FALSE(Input::padPressed(PadButton::A));
    feed(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::padReleased(PadButton::A));
    EXPECT_FALSE(Input::padHeld(PadButton::A));

    // Start is the back key.
    Input::beginFrame();
    feed(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START));
    // Going down is not enough; as with the keyboard, back waits for the release in the next
    // frame.
    EXPECT_FALSE(Input::backPressed());
    Input::beginFrame();
    feed(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START));
    EXPECT_TRUE(Input::backPressed());

    // Unplugging lets go of everything the pad held.
    feed(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    feed(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
    // No axis or button event follows an unplugged pad, so without this event the stick and B
    // would stay as they were last reported.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    feed(removed);
    EXPECT_EQ(Input::padAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FALSE(Input::padHeld(PadButton::B));
}

}  // namespace
