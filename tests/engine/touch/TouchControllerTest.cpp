// The touch-control layer on a tiny scene: the zones' pressed rule, the stick, keyboard and gamepad
// reaching the same zones and axes, multi-touch, the enable switch, layout and drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "TouchWorld.h"
#include "engine/gui/DrawRecorder.h"
#include "engine/input/SdlEvents.h"
#include "engine/render/Draw2D.h"

using engine::Input;
using engine::Vec2;
using touchtest::World;

namespace {

using sdltest::finger;
using sdltest::keyEvent;
using sdltest::padAxis;
using sdltest::padButton;

// A finger at a screen pixel (origin bottom left) of the current screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, Vec2 p) {
    // SDL gives touch positions as fractions of the window with y growing downwards, hence the
    // division and the flip: on a 1280x720 screen, pixel (640, 180) becomes (0.5, 0.75). The size
    // is read at the time of the call, so Screen::set has to come first.
    return finger(type, id, p.x / static_cast<float>(engine::Screen::width()),
                  1.0f - p.y / static_cast<float>(engine::Screen::height()));
}

// The screen size, the player layout and the current Draw2D are set through static calls and
// outlive a test, so the fixture sets a known state before each one and puts it back afterwards.
// Positions and draw counts in the tests rely on the 1280x720 start.
class TouchControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::set(1280, 720);
        engine::Draw2D::setCurrent(&draw);
    }
    void TearDown() override {
        // Some tests leave a left-handed, resized or faded layout behind; the default one here
        // keeps the next test's positions and alphas as expected.
        engine::TouchController::setPlayerLayout({});
        // The current Draw2D is a plain pointer to this fixture's member, so it is cleared before
        // the member is destroyed.
        engine::Draw2D::setCurrent(nullptr);
        engine::Screen::set(1280, 720);
    }
    // Counts the draw calls made through it, which the enable-switch test resets and reads frame
    // by frame.
    engine::NullDraw2D draw;
};

// A tap that begins and ends between two updates must still be seen for one frame, while a held
// finger counts only as long as it is on the zone.
TEST_F(TouchControllerTest, ZonePressedWhileHeldOrForOneFrameOfATap) {
    // Per frame: what one finger does on the gun zone, and whether the zone reads pressed.
    const struct {
        const char* name;
        // One action per frame, an empty string meaning no new touch event. The list of expected
        // values runs parallel to it and is indexed by the same frame number, so both need the
        // same length.
        std::vector<std::string> actions;
        std::vector<int> pressed;
    } cases[] = {
        {"tap within a frame", {"tap", "", ""}, {1, 0, 0}},
        {"taps in two frames", {"tap", "tap", ""}, {1, 1, 0}},
        {"held", {"down", "", "", "up", ""}, {1, 1, 1, 0, 0}},
        {"slides off", {"down", "off", "up"}, {1, 0, 0}},
        {"slides on", {"downOff", "on", "", "up"}, {0, 1, 1, 0}},
        {"lifted and tapped again", {"down", "up", "tap"}, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.frame();  // creation
        // The zone's centre is read after the first frame, once the controller has been created.
        // At 1280x720 the gun zone covers x 1110 to 1250 and y 30 to 170, so (640, 600) lies well
        // off it.
        const Vec2 gun = w.centreOf(2), away(640, 600);
        // Kept outside the frame loop because a finger put down in one frame is moved or lifted in
        // a later one.
        int id = -1;
        for (std::size_t f = 0; f < c.actions.size(); ++f) {
            const std::string a = c.actions[f];
            // The callback captures the loop's locals by reference. That holds because it runs
            // inside this iteration's frame() and is replaced before the next one.
            w.input = [&](long) {
                if (a == "tap") {
                    // Both ends of the tap are injected in one callback, so by the time the
                    // controller updates, the finger is already up again.
                    const int t = Input::injectTouchBegin(gun);
                    Input::injectTouchEnd(t);
                } else if (a == "down") {
                    id = Input::injectTouchBegin(gun);
                } else if (a == "downOff") {
                    id = Input::injectTouchBegin(away);
                } else if (a == "off") {
                    Input::injectTouchMove(id, away);
                } else if (a == "on") {
                    Input::injectTouchMove(id, gun);
                } else if (a == "up") {
                    Input::injectTouchEnd(id);
                }
            };
            w.frame();
            EXPECT_EQ(w.ctrl->zone(2).pressed(), c.pressed[f] != 0) << "frame " << f;
            // The engine's frame step of the controller and the driver both update it: once a frame.
            const bool before = f > 0 && c.pressed[f - 1];
            // Only the first frame of a press counts as just pressed. With taps in two successive
            // frames the zone reads pressed in both, but just pressed only in frame 0, since no
            // released frame lies between them.
            EXPECT_EQ(w.ctrl->zone(2).justPressed(), c.pressed[f] && !before) << "frame " << f;
            EXPECT_EQ(w.pressed(), c.pressed[f] ? std::vector<int>{2} : std::vector<int>{}) << "frame " << f;
        }
    }
}

TEST_F(TouchControllerTest, UnknownZoneIdsGiveAnEmptyZoneNeverPressed) {
    World w;
    w.input = [&](long) {
        // One key for each of the five zones, so all the real ones are pressed. An unknown id that
        // fell through to a real zone would then show up as pressed below.
        for (const char* k : {"E", "Q", "J", "K", "L"}) Input::injectKeyDown(k);
        Input::scripted().zones = {0, 1, 2, 3, 4, 5, 99};
    };
    w.frame();
    w.frame();
    EXPECT_EQ(w.pressed(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Below the range, one past the last zone, and far beyond it; the script asked for 5 and 99 as
    // well, and they still must not read as pressed.
    for (int id : {-1, 5, 99}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(w.ctrl->zone(id).empty());
        EXPECT_FALSE(w.ctrl->zone(id).pressed());
        EXPECT_FALSE(w.ctrl->zone(id).held());
    }
    // An axis name the controller does not know reads as zero.
    EXPECT_EQ(w.ctrl->axis("Throttle"), 0.0f);
}

TEST_F(TouchControllerTest, TouchKeyboardGamepadAndScriptReachTheSameZonesAndAxes) {
    // For each: how it is held (SDL events, or a script), and the zones and axes it gives.
    using Events = std::vector<SDL_Event>;
    // The events that start and end the hold, then what must read while it lasts. An empty zone
    // list means that no zone may be pressed, which the stick and direction rows use.
    struct Case {
        const char* name;
        Events down, up;
        std::vector<int> zones;
        float h, v;
    };
    // SDL stick axes run from -32768 to 32767 with y growing downwards, so a left stick at y
    // -32768 must give Vertical +1. A trigger at 30000 presses its zone and one at 8000 does not;
    // a stick at 3000, about 9 % of its range, reads zero. Two direction keys together give a full
    // 1 on both axes, not a diagonal shortened to length 1.
    const Case cases[] = {
        {"key E", {keyEvent(SDL_KEYDOWN, SDLK_e)}, {keyEvent(SDL_KEYUP, SDLK_e)}, {0}, 0, 0},
        {"key Q", {keyEvent(SDL_KEYDOWN, SDLK_q)}, {keyEvent(SDL_KEYUP, SDLK_q)}, {1}, 0, 0},
        {"key J", {keyEvent(SDL_KEYDOWN, SDLK_j)}, {keyEvent(SDL_KEYUP, SDLK_j)}, {2}, 0, 0},
        {"key 1", {keyEvent(SDL_KEYDOWN, SDLK_1)}, {keyEvent(SDL_KEYUP, SDLK_1)}, {2}, 0, 0},
        {"key K", {keyEvent(SDL_KEYDOWN, SDLK_k)}, {keyEvent(SDL_KEYUP, SDLK_k)}, {3}, 0, 0},
        {"key 2", {keyEvent(SDL_KEYDOWN, SDLK_2)}, {keyEvent(SDL_KEYUP, SDLK_2)}, {3}, 0, 0},
        {"key L", {keyEvent(SDL_KEYDOWN, SDLK_l)}, {keyEvent(SDL_KEYUP, SDLK_l)}, {4}, 0, 0},
        {"key 3", {keyEvent(SDL_KEYDOWN, SDLK_3)}, {keyEvent(SDL_KEYUP, SDLK_3)}, {4}, 0, 0},
        {"keys W+D",
         {keyEvent(SDL_KEYDOWN, SDLK_w), keyEvent(SDL_KEYDOWN, SDLK_d)},
         {keyEvent(SDL_KEYUP, SDLK_w), keyEvent(SDL_KEYUP, SDLK_d)},
         {},
         1,
         1},
        {"keys Down+Left",
         {keyEvent(SDL_KEYDOWN, SDLK_DOWN), keyEvent(SDL_KEYDOWN, SDLK_LEFT)},
         {keyEvent(SDL_KEYUP, SDLK_DOWN), keyEvent(SDL_KEYUP, SDLK_LEFT)},
         {},
         -1,
         -1},
        {"keys S+A",
         {keyEvent(SDL_KEYDOWN, SDLK_s), keyEvent(SDL_KEYDOWN, SDLK_a)},
         {keyEvent(SDL_KEYUP, SDLK_s), keyEvent(SDL_KEYUP, SDLK_a)},
         {},
         -1,
         -1},
        {"pad A",
         {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)},
         {padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)},
         {0},
         0,
         0},
        {"pad B",
         {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)},
         {padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)},
         {1},
         0,
         0},
        {"pad X",
         {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X)},
         {padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X)},
         {4},
         0,
         0},
        {"pad right trigger",
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)},
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
         {2},
         0,
         0},
        {"pad left trigger",
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)},
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0)},
         {3},
         0,
         0},
        {"pad trigger under threshold",
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000)},
         {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
         {},
         0,
         0},
        {"pad left stick",
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768)},
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)},
         {},
         1,
         1},
        {"pad stick in dead zone",
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000)},
         {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
         {},
         0,
         0},
        {"pad D-pad",
         {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         {padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         {},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.input = [&](long) {
            for (const SDL_Event& e : c.down) Input::handleSdlEvent(e);
        };
        w.frame();
        // The second frame gets no events, so what is checked after it comes from remembered
        // state, not from the arrival of the key or button.
        w.input = nullptr;
        w.frame();  // still held
        EXPECT_EQ(w.pressed(), c.zones);
        EXPECT_FLOAT_EQ(w.ctrl->axis("Horizontal"), c.h);
        EXPECT_FLOAT_EQ(w.ctrl->axis("Vertical"), c.v);
        w.input = [&](long) {
            for (const SDL_Event& e : c.up) Input::handleSdlEvent(e);
        };
        w.frame();
        EXPECT_TRUE(w.pressed().empty());
        // Compared exactly: after release the stick must be back at zero, not just close to it.
        EXPECT_EQ(w.ctrl->stick(), Vec2(0));
    }

    // A touch on each zone, and the script's zones and axes, give the same.
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        World w;
        w.frame();
        const Vec2 at = w.centreOf(id);
        w.input = [&](long) { Input::injectTouchBegin(at); };
        w.frame();
        // The whole list is compared, so a touch at the centre of one zone must not press a
        // neighbour too.
        EXPECT_EQ(w.pressed(), std::vector<int>{id});
    }
    World w;
    w.input = [](long) {
        Input::scripted().zones = {2, 4};
        // Fractional values, unlike the keys' full 1, show that a script's axes come through with
        // their size and sign.
        Input::scripted().axes = {{"Horizontal", 0.5f}, {"Vertical", -0.25f}};
    };
    w.frame();
    EXPECT_EQ(w.pressed(), (std::vector<int>{2, 4}));
    EXPECT_FLOAT_EQ(w.ctrl->axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(w.ctrl->axis("Vertical"), -0.25f);
}

TEST_F(TouchControllerTest, StickAndFireZoneWithTwoFingersAtOnce) {
    World w;
    w.frame();
    // The stick's place is known only after the first frame, so the touch points are taken here
    // and reused for the whole test.
    const Vec2 centre = w.ctrl->stickCentreOnScreen();
    const float r = w.ctrl->stickRadiusOnScreen();
    const Vec2 gun = w.centreOf(2), forward = w.centreOf(0);

    w.input = [&](long) {
        // The stick's finger lands exactly on the centre and so gives no deflection yet. The ids
        // 100 and 200 tell the two fingers apart in the later motion and lift events.
        Input::handleSdlEvent(finger(SDL_FINGERDOWN, 100, centre));
        Input::handleSdlEvent(finger(SDL_FINGERDOWN, 200, gun));
    };
    w.frame();
    EXPECT_EQ(w.pressed(), std::vector<int>{2});
    EXPECT_NEAR(w.ctrl->axis("Horizontal"), 0, 1e-3);

    const struct {
        Vec2 to;
        float h, v;
    } moves[] = {
        {centre + Vec2(r * 0.5f, 0), 0.5f, 0},  // half right
        {centre + Vec2(0, -2 * r), 0, -1},      // beyond the rim: full deflection
        {centre + Vec2(r * 0.03f, 0), 0, 0},    // inside the dead zone
        {forward, 1, 0},                        // over a zone: the stick keeps its finger
    };
    // Finger 100 stays down throughout, so each row moves it on from the last. With the radius of
    // 110 pixels at this screen size, the rows are 55 pixels right, 220 down and 3.3 right, then
    // the forward zone's centre.
    for (const auto& m : moves) {
        w.input = [&](long) { Input::handleSdlEvent(finger(SDL_FINGERMOTION, 100, m.to)); };
        w.frame();
        // The last row's expected value is computed, not taken from the table: from (190, 190) to
        // (440, 205) is (250, 15), which is beyond the rim and so becomes the unit direction,
        // about (0.998, 0.060).
        const Vec2 expected = m.to == forward ? glm::normalize(forward - centre) : Vec2(m.h, m.v);
        // The axes read in whole steps: within half a step of the finger's direction.
        const float halfStep = 0.5f / engine::TouchController::kAxisSteps + 1e-4f;
        // Rounding to the nearest step shifts a value by half a step at most; the extra 1e-4 in
        // the margin allows for float error.
        EXPECT_NEAR(w.ctrl->axis("Horizontal"), expected.x, halfStep);
        EXPECT_NEAR(w.ctrl->axis("Vertical"), expected.y, halfStep);
        // In the last row this also shows that zone 0 stays unpressed with the stick's finger on
        // top of it.
        EXPECT_EQ(w.pressed(), std::vector<int>{2});  // the gun finger still holds its zone
    }

    w.input = [&](long) { Input::handleSdlEvent(finger(SDL_FINGERUP, 100, forward)); };
    w.frame();
    EXPECT_EQ(w.ctrl->stick(), Vec2(0));
    EXPECT_EQ(w.pressed(), std::vector<int>{2});
    // A finger that went down elsewhere does not take the stick when it slides over it.
    w.input = [&](long) { Input::handleSdlEvent(finger(SDL_FINGERMOTION, 200, centre + Vec2(r, 0))); };
    w.frame();
    // The gun finger now rests on the rim, where a finger owning the stick would give full right.
    // It has also left its own zone, so nothing is pressed any more.
    EXPECT_EQ(w.ctrl->stick(), Vec2(0));
    EXPECT_TRUE(w.pressed().empty());
}

TEST_F(TouchControllerTest, SwitchedOffItPressesNothingAndDrawsNothing) {
    World w;
    w.frame();
    const Vec2 gun = w.centreOf(2);
    // Drops the first frame's draws, so the count below covers a single frame: 5 zones of 6 draws
    // plus 4 for the stick, 34 in all.
    draw.resetCount();
    // The finger and the key go down once, in the second frame, and are never lifted. Later frames
    // add no events, so the changes below come from the switch alone.
    w.input = [&](long f) {
        if (f == 1) {
            Input::injectTouchBegin(gun);
            Input::injectKeyDown("W");
        }
    };
    w.frame();
    EXPECT_EQ(w.pressed(), std::vector<int>{2});
    // Five zones with their four-sided dark edges and icons; the stick's base and knob over their edges.
    EXPECT_EQ(draw.drawCount(), 5 * (4 + 1 + 1) + 2 * 2);

    // Switched off with the gun finger and W still down, so both the zone and the axis have
    // something to suppress.
    w.ctrl->setEnabled(false);
    draw.resetCount();
    w.frame();
    EXPECT_TRUE(w.pressed().empty());
    EXPECT_EQ(w.ctrl->axis("Vertical"), 0.0f);
    EXPECT_EQ(draw.drawCount(), 0);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(Input::controls(), nullptr);  // the driver still polls: it publishes controls at rest
    EXPECT_TRUE(Input::controls()->zonesPressed.empty());

    // The held finger and key count again at once without a new press: the switch hides the input
    // but does not forget it.
    w.ctrl->setEnabled(true);
    w.frame();
    EXPECT_EQ(w.pressed(), std::vector<int>{2});
    EXPECT_EQ(w.ctrl->axis("Vertical"), 1.0f);
}

// The expected numbers follow the smaller of width / 1280 and height / 720. At 640x480 that is
// 0.5, not 0.667, so the gun is 70 wide at x = 640 - 15 - 70 = 555. At 1600x720 the scale stays 1:
// the gun moves 320 right to 1430, while the stick and the forward zone stay put on the left.
TEST_F(TouchControllerTest, LayoutScalesToTheScreenAndKeepsRightControlsAtTheRightEdge) {
    const struct {
        int w, h;
        engine::Rect gun, forward;
        Vec2 stick;
        float radius;
    } cases[] = {
        {1280, 720, {1110, 30, 140, 140}, {380, 150, 120, 110}, {190, 190}, 110},
        {2560, 1440, {2220, 60, 280, 280}, {760, 300, 240, 220}, {380, 380}, 220},
        {1600, 720, {1430, 30, 140, 140}, {380, 150, 120, 110}, {190, 190}, 110},
        {640, 480, {555, 15, 70, 70}, {190, 75, 60, 55}, {95, 95}, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Set before the World exists, so its first frame already lays out for this size.
        engine::Screen::set(c.w, c.h);
        World w;
        w.frame();
        const auto expectRect = [](const engine::Rect& got, const engine::Rect& want) {
            EXPECT_FLOAT_EQ(got.x, want.x);
            EXPECT_FLOAT_EQ(got.y, want.y);
            EXPECT_FLOAT_EQ(got.w, want.w);
            EXPECT_FLOAT_EQ(got.h, want.h);
        };
        expectRect(w.ctrl->zone(2).screenRect(), c.gun);
        expectRect(w.ctrl->zone(0).screenRect(), c.forward);
        EXPECT_EQ(w.ctrl->stickCentreOnScreen(), c.stick);
        EXPECT_FLOAT_EQ(w.ctrl->stickRadiusOnScreen(), c.radius);
    }
}

// Left-handed mirrors each control across the screen: x becomes 1280 - x - width, so the gun goes
// from 1110 to 30 and the stick's centre from 190 to 1090. Size scales the margins too: at 150 %
// the forward zone starts 570 from the right edge and is 180 wide, so x = 1280 - 570 - 180 = 530.
TEST_F(TouchControllerTest, LeftHandedAndSizedLayoutsPlaceTheControlsAndTouchesAnswerThere) {
    const struct {
        const char* name;
        // In order: left-handed, size factor, opacity factor.
        engine::TouchLayout layout;
        engine::Rect gun, forward;
        Vec2 stick;
        float radius;
    } cases[] = {
        {"right-handed", {false, 1.0f, 1.0f}, {1110, 30, 140, 140}, {380, 150, 120, 110}, {190, 190}, 110},
        {"left-handed", {true, 1.0f, 1.0f}, {30, 30, 140, 140}, {780, 150, 120, 110}, {1090, 190}, 110},
        {"left-handed, 150 %", {true, 1.5f, 1.0f}, {45, 45, 210, 210}, {530, 225, 180, 165}, {995, 285}, 165},
        {"75 %",
         {false, 0.75f, 1.0f},
         {1152.5f, 22.5f, 105, 105},
         {285, 112.5f, 90, 82.5f},
         {142.5f, 142.5f},
         82.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TouchController::setPlayerLayout(c.layout);
        World w;
        w.frame();
        const auto expectRect = [](const engine::Rect& got, const engine::Rect& want) {
            EXPECT_FLOAT_EQ(got.x, want.x);
            EXPECT_FLOAT_EQ(got.y, want.y);
            EXPECT_FLOAT_EQ(got.w, want.w);
            EXPECT_FLOAT_EQ(got.h, want.h);
        };
        expectRect(w.ctrl->zone(2).screenRect(), c.gun);
        expectRect(w.ctrl->zone(0).screenRect(), c.forward);
        EXPECT_EQ(w.ctrl->stickCentreOnScreen(), c.stick);
        EXPECT_FLOAT_EQ(w.ctrl->stickRadiusOnScreen(), c.radius);

        // A finger at the gun's place fires; one beside the stick's centre steers right.
        const Vec2 gunAt = c.gun.center();
        // On the rim, to the right of the centre, so full deflection is expected. It is the same
        // side in every row: mirroring moves the stick but must not reverse its direction.
        const Vec2 stickAt = c.stick + Vec2(c.radius, 0);
        w.input = [&](long) {
            Input::handleSdlEvent(finger(SDL_FINGERDOWN, 1, gunAt));
            Input::handleSdlEvent(finger(SDL_FINGERDOWN, 2, stickAt));
        };
        w.frame();
        EXPECT_EQ(w.pressed(), std::vector<int>{2});
        EXPECT_FLOAT_EQ(w.ctrl->axis("Horizontal"), 1.0f);
        // Both fingers are lifted before the case ends, so neither is still down when the next
        // layout is tried.
        w.input = [&](long) {
            Input::handleSdlEvent(finger(SDL_FINGERUP, 1, gunAt));
            Input::handleSdlEvent(finger(SDL_FINGERUP, 2, stickAt));
        };
        w.frame();
    }
    // A change of layout is taken up by a live controller in its next frame.
    World w;
    // This World starts with the 75 % layout left by the last case, its stick at 142.5; after the
    // change, one more frame must move it to 1090.
    w.frame();
    engine::TouchController::setPlayerLayout({true, 1.0f, 1.0f});
    w.frame();
    EXPECT_EQ(w.ctrl->stickCentreOnScreen(), Vec2(1090, 190));
}

TEST_F(TouchControllerTest, OpacityFadesEveryColourTheControlsDraw) {
    // Alphas in draw order, at full opacity in the first list and at 0.4 in the second.
    std::vector<float> alphas[2];
    for (int i = 0; i < 2; ++i) {
        // Declared before the World so that it is there to record when the frame draws.
        testing_gui::DrawRecorder rec;
        engine::TouchController::setPlayerLayout({false, 1.0f, i == 0 ? 1.0f : 0.4f});
        World w;
        w.frame();
        // Without this, two empty recordings would match and the test would pass with nothing
        // checked.
        ASSERT_FALSE(rec.calls.empty());
        for (const auto& c : rec.calls) alphas[i].push_back(c.colour.a);
    }
    // The loop below pairs the two recordings by index, which needs the same number of draws in
    // both; opacity may change the alphas but not what is drawn. An alpha of 0.5, for instance,
    // must become 0.2.
    ASSERT_EQ(alphas[0].size(), alphas[1].size());
    for (std::size_t k = 0; k < alphas[0].size(); ++k) EXPECT_FLOAT_EQ(alphas[1][k], alphas[0][k] * 0.4f);
}

}  // namespace
