// Input scripts: parsing (good and bad lines) and applying them frame by frame.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

using engine::Input;
using engine::InputScript;
using engine::Vec2;

namespace {

// Tests feed script text through parseOk, advance it with step and read the outcome from Input's
// static state. That state and the press resolvers outlive a test, so both ends of each test clean
// up.
class InputScriptTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override {
        // The resolver one test adds captures that test's locals by reference, and they are gone
        // by now. It must be removed before another script asks it. Tests that added none pass
        // through here as well.
        InputScript::removePressResolver("test");
        Input::reset();
    }
    static InputScript parseOk(const std::string& text) {
        std::vector<std::string> errors;
        auto s = InputScript::parse(text, errors, "t.jsonl");
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        // A failed parse has already been reported above. An empty script lets the test run on
        // instead of dereferencing an empty optional.
        return s ? *s : InputScript{};
    }
    // One frame's input step.
    static void step(InputScript& s, long frame) {
        // Starts the new frame before the script adds to it, so that presses and releases
        // belonging to one frame do not mix with those of the frame before.
        Input::beginFrame();
        s.apply(frame);
    }
};

TEST_F(InputScriptTest, ParsesEveryField) {
    const InputScript s = parseOk(
        "{\"frame\": 3, \"axes\": {\"Horizontal\": 0.5, \"Vertical\": -1}, \"zones\": [0, 2]}\n"
        "\n"
        "{\"frame\": 10, \"keys\": [\"Escape\", \"1\"], \"pointer\": [640, 360.5]}\r\n"
        "{\"frame\": 12, \"press\": \"UI Root/Camera/Pause\"}\n"
        "{\"frame\": 14, \"pointerDown\": [1, 2]}\n"
        "{\"frame\": 16, \"pointerUp\": [3, 4], \"pointer\": [5, 6]}");
    ASSERT_EQ(s.lines().size(), 5u);
    const auto& a = s.lines()[0];
    EXPECT_EQ(a.lineNumber, 1);
    EXPECT_EQ(a.frame, 3);
    EXPECT_FLOAT_EQ(a.axes.at("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(a.axes.at("Vertical"), -1.0f);
    EXPECT_EQ(a.zones, (std::vector<int>{0, 2}));
    const auto& b = s.lines()[1];
    EXPECT_EQ(b.lineNumber, 3);
    EXPECT_EQ(b.keys, (std::vector<std::string>{"Escape", "1"}));
    EXPECT_EQ(b.pointer, Vec2(640, 360.5f));
    // Absent is not the same as empty: a line without zones leaves the pressed zones as they are,
    // while an empty list releases them.
    EXPECT_FALSE(b.zones.has_value());
    EXPECT_EQ(s.lines()[2].press, "UI Root/Camera/Pause");
    EXPECT_EQ(s.lines()[3].pointerDown, Vec2(1, 2));
    EXPECT_FALSE(s.lines()[3].pointerUp.has_value());
    EXPECT_EQ(s.lines()[4].pointerUp, Vec2(3, 4));
    // A release and a full press may share a line, unlike pointer with pointerDown or with press,
    // which the next test expects to be refused.
    EXPECT_EQ(s.lines()[4].pointer, Vec2(5, 6));
}

TEST_F(InputScriptTest, MalformedLinesAreErrorsNamingTheLine) {
    const struct {
        const char* line;
        // A part of the message, not all of it, so the wording around it may change.
        const char* expected;
    } cases[] = {
        {"{\"frame\": 1", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"zones\": [1]}", "missing \"frame\""},
        {"{\"frame\": -1}", "\"frame\" must be a whole number"},
        {"{\"frame\": 1.5}", "\"frame\" must be a whole number"},
        {"{\"frame\": \"2\"}", "\"frame\" must be a whole number"},
        {"{\"frame\": 1, \"axes\": {\"horizontal\": 1}}", "unknown axis \"horizontal\""},
        {"{\"frame\": 1, \"axes\": {\"Vertical\": 2}}", "from -1 to 1"},
        {"{\"frame\": 1, \"axes\": [1, 0]}", "\"axes\" must be an object"},
        {"{\"frame\": 1, \"zones\": [-1]}", "\"zones\" must hold whole numbers"},
        {"{\"frame\": 1, \"zones\": 2}", "\"zones\" must be an array"},
        {"{\"frame\": 1, \"keys\": [27]}", "\"keys\" must hold key names"},
        {"{\"frame\": 1, \"pointer\": [1]}", "\"pointer\" must be [x, y]"},
        {"{\"frame\": 1, \"press\": \"\"}", "\"press\" must be the name or path"},
        {"{\"frame\": 1, \"press\": \"A\", \"pointer\": [1, 2]}", "one of"},
        {"{\"frame\": 1, \"pointer\": [1, 2], \"pointerDown\": [1, 2]}", "one of"},
        {"{\"frame\": 1, \"pointerUp\": [1, \"2\"]}", "\"pointerUp\" must be [x, y]"},
        {"{\"frame\": 1, \"zone\": [1]}", "unknown field \"zone\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        // The bad line comes third, after a good line and a blank one. The reported number must
        // therefore count blank lines, and the good line must not save the script.
        const std::string text = std::string("{\"frame\": 0}\n\n") + c.line + "\n";
        EXPECT_FALSE(InputScript::parse(text, errors, "t.jsonl").has_value());
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 looks only at the start of the string, so this checks a prefix:
        // file name, then line number.
        EXPECT_EQ(errors[0].rfind("t.jsonl:3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    // Every bad line is reported, not just the first.
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::parse("x\n{\"frame\": 0}\ny\n", errors, "t.jsonl"));
    // The good line between the two bad ones adds no error, and parsing goes on past the first
    // failure.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("t.jsonl:1:", 0), 0u);
    EXPECT_EQ(errors[1].rfind("t.jsonl:3:", 0), 0u);
    // A file that cannot be read.
    errors.clear();
    // A failed load is reported through the same list as bad lines, with the path in place of a
    // line number.
    EXPECT_FALSE(InputScript::load("no/such/script.jsonl", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no/such/script.jsonl"), std::string::npos);
}

TEST_F(InputScriptTest, AxesAndZonesPersistKeysAreReleasedInTheirFrameOnly) {
    InputScript s = parseOk(
        "{\"frame\": 2, \"axes\": {\"Horizontal\": 1, \"Vertical\": 0.25}, \"zones\": [2]}\n"
        "{\"frame\": 4, \"axes\": {\"Horizontal\": -0.5}, \"keys\": [\"Escape\"]}\n"
        "{\"frame\": 6, \"zones\": []}\n");
    struct Expect {
        float h, v;
        std::vector<int> zones;
        // Whether Escape counts as released in this frame, which Input reports as the back press.
        bool back;
    };
    // One row a frame, starting at frame 0. Frame 4 names only Horizontal, so Vertical keeps its
    // 0.25 and zone 2 stays pressed. Frame 6 gives an empty list and releases the zone, while both
    // axes stay.
    const Expect expected[] = {
        {0, 0, {}, false},         {0, 0, {}, false},         {1, 0.25f, {2}, false},
        {1, 0.25f, {2}, false},    {-0.5f, 0.25f, {2}, true}, {-0.5f, 0.25f, {2}, false},
        {-0.5f, 0.25f, {}, false},
    };
    for (long f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        step(s, f);
        const auto& c = Input::scripted();
        // An axis that no line has set yet is missing from the map, and at() would throw, so it is
        // read as 0.
        EXPECT_FLOAT_EQ(c.axes.count("Horizontal") ? c.axes.at("Horizontal") : 0.0f, expected[f].h);
        EXPECT_FLOAT_EQ(c.axes.count("Vertical") ? c.axes.at("Vertical") : 0.0f, expected[f].v);
        EXPECT_EQ(c.zones, expected[f].zones);
        EXPECT_EQ(Input::backPressed(), expected[f].back);
        // Scripted keys appear only as released, never as held, even in the frame that names them.
        EXPECT_FALSE(Input::keyHeld("Escape"));
    }
    EXPECT_TRUE(s.finished());
}

TEST_F(InputScriptTest, LateLinesApplyAtOnceButOnlyOnePointerPressAFrame) {
    InputScript s = parseOk(
        "{\"frame\": 0, \"pointer\": [10, 20]}\n"
        "{\"frame\": 0, \"pointer\": [30, 40]}\n"
        "{\"frame\": 0, \"keys\": [\"Space\"]}\n");
    // The first step is already past all three lines. The first press is applied, the second would
    // be another press in the same frame and stops the script there, and the key behind it waits
    // as well, because lines are never taken out of order.
    step(s, 5);
    EXPECT_TRUE(Input::pointerDown());
    // A plain pointer entry is a whole click: down and up fall in the same frame.
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerDownPosition(), Vec2(10, 20));
    EXPECT_FALSE(Input::keyReleased("Space"));  // waits behind the second press
    step(s, 6);
    EXPECT_EQ(Input::pointerDownPosition(), Vec2(30, 40));
    EXPECT_TRUE(Input::keyReleased("Space"));
    EXPECT_TRUE(s.finished());
}

TEST_F(InputScriptTest, APressWaitsWithTheLinesAfterItUntilItsTargetIsShown) {
    bool shown = false;
    std::vector<std::string> asked;
    InputScript::addPressResolver("test", [&](const std::string& name) -> std::optional<Vec2> {
        // Noted before the answer is decided, so refused requests count too.
        asked.push_back(name);
        // Reads the flag at the time of the call, so setting it later in the test makes the target
        // appear without adding the resolver again.
        if (name == "Play" && shown) return Vec2(200, 100);
        return std::nullopt;
    });
    InputScript s = parseOk(
        "{\"frame\": 1, \"press\": \"Play\"}\n"
        "{\"frame\": 2, \"zones\": [3]}\n");
    for (long f = 0; f < 5; ++f) {
        // Frame 0 comes before the press is due, so nobody is asked. In frames 1 to 4 the resolver
        // refuses, and the zones line, due at frame 2, stays blocked behind the press.
        step(s, f);
        EXPECT_FALSE(Input::pointerDown());
        EXPECT_TRUE(Input::scripted().zones.empty());
    }
    // Null means that no press is waiting, so this has to hold before the name is read.
    ASSERT_NE(s.waitingFor(), nullptr);
    EXPECT_EQ(*s.waitingFor(), "Play");
    // Frames 1, 2, 3 and 4 make four requests. Frame 0 makes none.
    EXPECT_EQ(asked.size(), 4u);  // asked every frame from frame 1 on

    shown = true;
    step(s, 5);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerDownPosition(), Vec2(200, 100));
    EXPECT_EQ(Input::scripted().zones, std::vector<int>{3});  // the next line follows in the same frame
    EXPECT_EQ(s.waitingFor(), nullptr);
    EXPECT_TRUE(s.finished());
}

TEST_F(InputScriptTest, AHeldPressGoesDownAndComesUpInItsOwnFramesAsAScriptTouch) {
    InputScript s = parseOk(
        "{\"frame\": 1, \"pointerDown\": [100, 50]}\n"
        "{\"frame\": 4, \"pointerUp\": [300, 60]}\n");
    const struct {
        // Held is true in the frame the press goes down and already false in the frame it comes
        // up: frames 1 to 3 here, with the release in frame 4.
        bool down, held, up;
    } expected[] = {{false, false, false}, {true, true, false},  {false, true, false},
                    {false, true, false},  {false, false, true}, {false, false, false}};
    for (long f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        step(s, f);
        EXPECT_EQ(Input::pointerDown(), expected[f].down);
        EXPECT_EQ(Input::pointerHeld(), expected[f].held);
        EXPECT_EQ(Input::pointerUp(), expected[f].up);
        if (expected[f].held) {
            // Must hold before the first touch is read below.
            ASSERT_EQ(Input::touches().size(), 1u);
            EXPECT_TRUE(Input::touches()[0].scripted);  // for widgets only, not for the touch zones
            // The starting point stays put for as long as the press is held, so a widget can still
            // tell where it began.
            EXPECT_EQ(Input::pointerDownPosition(), Vec2(100, 50));
        }
    }
    // One frame after the release, the pointer still rests where it came up.
    EXPECT_EQ(Input::pointerPosition(), Vec2(300, 60));
}

}  // namespace

namespace {

// A stick recorded with tracks plays back to the same axes in every frame: small steps go into tracks,
// a jump or a value off the steps into an "axes" line, a change of zones ends the track.
TEST_F(InputScriptTest, AxesRecordedAsTracksPlayBackFrameForFrame) {
    // The size of one track step. Values that are to go into a track are built as multiples of it.
    const float unit = 1.0f / InputScript::kAxisSteps;
    std::vector<engine::ControlState> frames;
    // Horizontal moves one step a frame and Vertical three, so the two axes need different rates
    // within one track.
    for (int i = 0; i < 40; ++i) frames.push_back({unit * i, -unit * 3 * i, {}});  // smooth
    frames.push_back({0.9f, -0.5f, {}});                                           // a jump
    for (int i = 0; i < 50; ++i) frames.push_back({0.9f, -0.5f, {}});              // at rest
    frames.push_back({0.1f, 0, {2}});                                              // off the steps, a zone
    // Falls one step a frame from 0.25 with zone 2 still pressed, so a track also has to work
    // while a zone is held.
    for (int i = 0; i < 5; ++i) frames.push_back({0.25f - unit * i, 0, {2}});
    std::ostringstream out;
    engine::InputRecorder rec(out);
    rec.setAxesTracks(true);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // recordFrame is given only the frame number, so the controls must be published before it
        // is called.
        Input::publishControls(frames[f]);
        rec.recordFrame(static_cast<long>(f));
    }
    // Has to come before the text is read, so that whatever the recorder still holds is written
    // out.
    rec.flush();
    EXPECT_NE(out.str().find("\"axesTrack\""), std::string::npos);
    // There are 40 + 1 + 50 + 1 + 5 = 97 frames, so this allows about four characters a frame.
    // Writing an axes line for each frame would go far beyond it.
    EXPECT_LT(out.str().size(), 400u) << out.str();

    InputScript script = parseOk(out.str());
    // Clears what recording published, so the values checked below can come only from the script.
    Input::reset();
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        step(script, static_cast<long>(f));
        // Exact equality, since playback must reproduce each value to the bit and not drift along
        // a track. Indexing gives 0 for an axis not set yet, which is right for frame 0, where
        // both are zero.
        EXPECT_EQ(Input::scripted().axes["Horizontal"], frames[f].horizontal);
        EXPECT_EQ(Input::scripted().axes["Vertical"], frames[f].vertical);
        EXPECT_EQ(Input::scripted().zones, frames[f].zonesPressed);
    }
}

}  // namespace
