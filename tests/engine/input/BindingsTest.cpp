// The binding table as the input layer reads it: a rebound key drives its action and the old one no
// longer does, the back key follows its binding, triggers count past the threshold.
#include <gtest/gtest.h>

#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

using engine::Action;
using engine::Bindings;
using engine::Input;
using Device = Bindings::Device;

namespace {

// Bindings and input state are static and outlive a test. Resetting before and after keeps a
// rebound key from leaking in either direction.
class BindingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        Bindings::resetToDefaults();
    }
    void TearDown() override {
        Input::reset();
        Bindings::resetToDefaults();
    }
};

TEST_F(BindingsTest, AReboundKeyDrivesItsActionAndTheOldKeyNoLonger) {
    // Both slots are replaced, the second by an empty name that clears it, so no earlier key is
    // left to drive the action.
    ASSERT_TRUE(Bindings::bind(Device::Key, Action::Gun, 0, "Space"));
    ASSERT_TRUE(Bindings::bind(Device::Key, Action::Gun, 1, ""));
    Input::beginFrame();
    Input::injectKeyDown("J");
    EXPECT_FALSE(Bindings::held(Action::Gun));
    // Bound as "Space", pressed as "space" and looked up as "SPACE": key names match whatever
    // their case.
    Input::injectKeyDown("space");
    EXPECT_TRUE(Bindings::held(Action::Gun));
    EXPECT_EQ(Bindings::find(Device::Key, "SPACE")->action, Action::Gun);
    EXPECT_FALSE(Bindings::find(Device::Key, "J"));
    EXPECT_FALSE(Bindings::bind(Device::Key, Action::Gun, 2, "K"));  // no third slot
}

TEST_F(BindingsTest, TheBackKeyFollowsItsBindingButThePhonesBackButtonAlwaysCounts) {
    Bindings::bind(Device::Key, Action::Back, 0, "P");
    Bindings::bind(Device::Pad, Action::Back, 1, "");  // Start no longer backs
    Input::beginFrame();
    Input::injectKeyUp("Escape");
    Input::injectPadButton(engine::PadButton::Start, true);
    EXPECT_FALSE(Input::backPressed());
    Input::beginFrame();
    // The back action comes with the release, so Start is let go in a frame of its own to show
    // that neither edge triggers it.
    Input::injectPadButton(engine::PadButton::Start, false);
    EXPECT_FALSE(Input::backPressed());
    Input::injectKeyUp("P");
    EXPECT_TRUE(Input::backPressed());
    Input::beginFrame();
    Input::injectPadButton(engine::PadButton::Back, true);
    Input::beginFrame();
    Input::injectPadButton(engine::PadButton::Back, false);
    EXPECT_TRUE(Input::backPressed());
}

TEST_F(BindingsTest, TriggersAreButtonsPastTheThreshold) {
    // A button belongs to one action at a time, so binding it here empties the slot that held it.
    // Rockets keep "X" in their first slot.
    Bindings::bind(Device::Pad, Action::GuidedMissiles, 0, "LeftTrigger");  // rockets lose it
    EXPECT_EQ(Bindings::pads(Action::Rockets), (Bindings::Slots{"X", ""}));
    Bindings::setTriggerThreshold(0.5f);
    // With the threshold at 0.5, a pull of 0.4 is not held and 0.6 is. The list of pressed names
    // below goes by the same rule.
    Input::injectPadAxis(engine::PadAxis::LeftTrigger, 0.4f);
    EXPECT_FALSE(Bindings::held(Action::GuidedMissiles));
    Input::injectPadAxis(engine::PadAxis::LeftTrigger, 0.6f);
    EXPECT_TRUE(Bindings::held(Action::GuidedMissiles));
    EXPECT_FALSE(Bindings::held(Action::Rockets));
    EXPECT_EQ(Bindings::padPressedNames(), std::vector<std::string>{"LeftTrigger"});
}

}  // namespace
