// Recording a played session and replaying it gives the same input, frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "TouchWorld.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/SdlEvents.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UIRoot.h"

using engine::Input;
using engine::Vec2;
using sdltest::padAxis;
using touchtest::Snapshot;
using touchtest::World;

namespace {

// The last scripted input comes on frame 37, so a few idle frames follow it. Both the recorded and
// the replayed run use this length.
constexpr long kFrames = 40;
// A widget button in the top middle of the 1280 x 720 screen (screen point, origin bottom left).
const Vec2 kButtonAt(640, 600);

// Notes the frames in which the button's handler ran.
class Clicks : public engine::Component {
    ENGINE_COMPONENT(Clicks)
  public:
    std::vector<long> frames;
    void Pressed() { frames.push_back(engine::Time::frameCount()); }
};
// The button finds its handler by the text registered here, so this name and the button's handler
// string have to stay the same.
ENGINE_DEFINE_COMPONENT(Clicks, t) {
    t.message("Pressed", &Clicks::Pressed);
}

// The returned component belongs to the World's scene, so its list has to be copied out before
// that World ends. The button sits 240 above the middle of the screen, and 360 + 240 = 600 is the
// height that kButtonAt aims at.
Clicks* addButton(World& w) {
    auto& root = w.engine.scene().create("UI Root");
    root.addComponent<engine::UIRoot>();
    auto* clicks = root.addComponent<Clicks>();
    auto& b = w.engine.scene().create("Button", &root);
    b.transform().setLocalPosition({0, 240, 0});
    b.addComponent<engine::UIImage>()->size = Vec2(200, 80);
    auto* button = b.addComponent<engine::UIButton>();
    button->target = &root;
    button->handler = "Pressed";
    return clicks;
}

// A player's session: keys, fingers, the mouse on the stick, taps, a gamepad.
void play(World& w, long f) {
    // The finger ids are static because a touch begins in one call and ends in a later one.
    static int gunFinger = -1, rocketFinger = -1;
    const Vec2 stick = w.ctrl->stickCentreOnScreen();
    const float r = w.ctrl->stickRadiusOnScreen();
    switch (f) {
        case 0:
            Input::injectKeyDown("W");
            break;
        case 2:
            gunFinger = Input::injectTouchBegin(w.centreOf(2));
            break;
        case 4: {
            const int t = Input::injectTouchBegin(w.centreOf(0));  // a tap shorter than a frame
            Input::injectTouchEnd(t);
            break;
        }
        case 5:
            Input::injectKeyUp("W");
            break;
        case 6:
            Input::injectTouchEnd(gunFinger);
            break;
        case 7:
            // 32767 is the top of SDL's signed 16-bit axis range, so the trigger is fully pulled
            // until frame 9 sends 0.
            Input::handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
            break;
        case 9:
            Input::handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
            break;
        case 10:
            Input::injectPointerDown(stick);
            break;
        case 11:
        case 12:
        case 13:
            // Frames 11, 12 and 13 drag the pointer 0.3, 0.6 and 0.9 of the radius to the right,
            // always 0.2 below the centre.
            Input::injectPointerMove(stick + Vec2(r * 0.3f * static_cast<float>(f - 10), -r * 0.2f));
            break;
        case 14:
            Input::injectPointerUp(stick);
            break;
        case 15:
            Input::injectKeyDown("Escape");
            Input::injectKeyUp("Escape");
            break;
        case 16:
            Input::injectTap({640, 360});
            break;
        case 18:
            // Finger and key go down in the same frame and stay down through frame 19, where zones
            // 0 and 3 have to show together.
            rocketFinger = Input::injectTouchBegin(w.centreOf(3));
            Input::injectKeyDown("E");
            break;
        case 20:
            Input::injectTouchEnd(rocketFinger);
            Input::injectKeyUp("E");
            break;
        case 22:
            // 19660 is about 0.6 of the full range, which leaves room above the 0.5 that the test
            // asks for on frame 23.
            Input::handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 19660));
            break;
        case 24:
            Input::handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
            break;
        case 26:  // the mouse goes down on the gun zone and drags off it
            Input::injectPointerDown(w.centreOf(2));
            break;
        case 27:
            Input::injectPointerMove({640, 700});
            break;
        case 29:
            Input::injectPointerUp({640, 700});
            break;
        case 31:  // a button held for a few frames: it clicks on release
            Input::injectPointerDown(kButtonAt);
            break;
        case 34:
            // A shift of (20, 5) stays within the 200 x 80 button, so the release on the next
            // frame still counts as a click.
            Input::injectPointerMove(kButtonAt + Vec2(20, 5));
            break;
        case 35:
            Input::injectPointerUp(kButtonAt + Vec2(20, 5));
            break;
        case 37:
            Input::injectTap(kButtonAt);
            break;
        default:
            break;
    }
}

TEST(ReplayTest, ARecordedSessionReplaysTheSame) {
    engine::Screen::set(1280, 720);
    std::ostringstream recording;
    std::vector<Snapshot> played;
    std::vector<long> playedClicks;
    {
        World w;
        Clicks* clicks = addButton(w);
        engine::InputRecorder recorder(recording);
        w.input = [&](long f) { play(w, f); };
        for (long f = 0; f < kFrames; ++f) {
            w.frame();
            played.push_back(w.snapshot());
            // Recording comes after the frame has run, when the input injected by play() has
            // already been applied to it.
            recorder.recordFrame(w.frameIndex);
        }
        EXPECT_LT(recorder.linesWritten(), kFrames);  // only frames where something changed
        // Copied here because clicks is destroyed along with the World at the end of this block.
        playedClicks = clicks->frames;
    }
    // The session did reach every kind of input.
    EXPECT_EQ(played[0].v, 1.0f);
    // These checks keep the comparison below from passing on two idle runs. On frame 4 the finger
    // held since frame 2 gives zone 2, and the tap gives zone 0 although it began and ended within
    // the frame.
    EXPECT_EQ(played[4].zones, (std::vector<int>{0, 2}));
    EXPECT_EQ(played[8].zones, std::vector<int>{2});
    EXPECT_GT(played[12].h, 0.0f);
    EXPECT_EQ(played[15].keysReleased, std::vector<std::string>{"Escape"});
    EXPECT_TRUE(played[16].pointerDown);
    EXPECT_EQ(played[19].zones, (std::vector<int>{0, 3}));
    EXPECT_GT(played[23].h, 0.5f);
    EXPECT_EQ(played[26].zones, std::vector<int>{2});
    EXPECT_TRUE(played[27].zones.empty());  // dragged off the zone, still held
    // The press on frame 31 does not count; its release on 35 does, followed by the tap on 37.
    EXPECT_EQ(playedClicks, (std::vector<long>{35, 37}));

    std::vector<std::string> errors;
    auto script = engine::InputScript::parse(recording.str(), errors, "recording");
    ASSERT_TRUE(script) << errors[0] << "\n" << recording.str();
    std::vector<Snapshot> replayed;
    std::vector<long> replayedClicks;
    {
        World w;
        Clicks* clicks = addButton(w);
        // This World gets no input callback, so what it receives comes from the script. It holds a
        // plain pointer, and the script is declared outside the block so that it outlives it.
        w.script = &*script;
        for (long f = 0; f < kFrames; ++f) {
            w.frame();
            replayed.push_back(w.snapshot());
        }
        replayedClicks = clicks->frames;
    }
    EXPECT_EQ(replayedClicks, playedClicks);
    ASSERT_EQ(replayed.size(), played.size());
    for (long f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(f);
        // Axis values are compared exactly, without a tolerance, so the recording has to keep
        // their full precision as text.
        EXPECT_EQ(replayed[f].h, played[f].h);
        EXPECT_EQ(replayed[f].v, played[f].v);
        EXPECT_EQ(replayed[f].zones, played[f].zones);
        EXPECT_EQ(replayed[f].keysReleased, played[f].keysReleased);
        EXPECT_EQ(replayed[f].pointerDown, played[f].pointerDown);
        EXPECT_EQ(replayed[f].pointerAt, played[f].pointerAt);
    }
    // All recorded steps have to be used up within the same 40 frames.
    EXPECT_TRUE(script->finished());
}

TEST(ReplayTest, TheBackKeyFromThePadIsRecordedAsTheBoundBackKey) {
    engine::Screen::set(1280, 720);
    for (const char* bound : {"Escape", "P"}) {
        SCOPED_TRACE(bound);
        // Bindings are global, so each round starts from the defaults before Back is bound, and
        // the last line of the test restores them for other tests.
        engine::Bindings::resetToDefaults();
        engine::Bindings::bind(engine::Bindings::Device::Key, engine::Action::Back, 0, bound);
        std::ostringstream recording;
        {
            World w;
            engine::InputRecorder recorder(recording);
            w.input = [](long f) {
                if (f == 1) Input::injectPadButton(engine::PadButton::Start, true);
                if (f == 2) Input::injectPadButton(engine::PadButton::Start, false);
            };
            for (int f = 0; f < 4; ++f) {
                w.frame();
                recorder.recordFrame(w.frameIndex);
            }
        }
        // The pad's Start button has to appear under the key currently bound to Back, and as the
        // only key in its list. The text has to match exactly, without spaces.
        EXPECT_NE(recording.str().find(std::string("\"keys\":[\"") + bound + "\"]"), std::string::npos)
            << recording.str();
        std::vector<std::string> errors;
        auto script = engine::InputScript::parse(recording.str(), errors, "recording");
        ASSERT_TRUE(script);
        World w;
        w.script = &*script;
        // The replay injects no pad input, so the bound key alone has to trigger Back. Counting
        // over all four frames also catches a held key that reports more than one press.
        int backs = 0;
        for (int f = 0; f < 4; ++f) {
            w.frame();
            backs += Input::backPressed() ? 1 : 0;
        }
        EXPECT_EQ(backs, 1);
    }
    engine::Bindings::resetToDefaults();
}

}  // namespace
