// The player's options in the settings store: stored under their keys, applied at once, restored from a
// file at start, bad stored values corrected with one warning; rebinding swaps and persists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/platform/Settings.h"
#include "engine/platform/TempDir.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/touch/TouchController.h"
#include "game/ui/GuiScale.h"
#include "game/ui/Options.h"

using engine::Action;
using engine::Bindings;
using game::Options;
using Device = Bindings::Device;
using Slots = Bindings::Slots;

namespace {

// Puts every process-wide thing the options drive back to its defaults.
void resetApplied() {
    Bindings::resetToDefaults();
    engine::TouchController::setPlayerLayout({});
    engine::GraphicsSettings::current() = {};
    engine::AudioDevice::setMix({});
}

class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetApplied();
        store = engine::SettingsStore::openInMemory();
        engine::Settings::setStore(store.get());
        engine::Log::setSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
        });
    }
    void TearDown() override {
        engine::Log::setSink({});
        engine::Settings::setStore(nullptr);
        resetApplied();
    }
    std::unique_ptr<engine::SettingsStore> store;
    std::vector<std::string> warnings;
};

TEST_F(OptionsTest, EveryOptionIsAppliedAtOnceAndRestoredFromTheFileAtTheNextStart) {
    rotor_test::TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        auto file = engine::SettingsStore::open(path);
        engine::Settings::setStore(file.get());
        Options::set("touchLeftHanded", 1);
        Options::set("touchSize", 150);
        Options::set("touchOpacity", 40);
        Options::set("hudScale", 125);
        Options::set("renderScale", 50);
        Options::set("frameCap", 30);
        Options::set("vsync", 0);
        Options::set("particleDensity", 25);
        Options::set("volumeMusic", 40);
        Options::bind(Device::Key, Action::Gun, 0, "Space");
        // Applied at once, before any restart.
        EXPECT_TRUE(engine::TouchController::playerLayout().leftHanded);
        EXPECT_FLOAT_EQ(engine::GraphicsSettings::current().renderScale, 0.5f);
        EXPECT_FLOAT_EQ(engine::AudioDevice::mix().music, 0.4f);
        EXPECT_FLOAT_EQ(game::GuiScale::hudScale(), 1.25f);
        EXPECT_EQ(file->getInt("touchSize"), 150);
        engine::Settings::setStore(store.get());
    }
    resetApplied();
    auto file = engine::SettingsStore::open(path);
    engine::Settings::setStore(file.get());
    Options::loadAll();
    const auto& touch = engine::TouchController::playerLayout();
    EXPECT_TRUE(touch.leftHanded);
    EXPECT_FLOAT_EQ(touch.size, 1.5f);
    EXPECT_FLOAT_EQ(touch.opacity, 0.4f);
    const auto& g = engine::GraphicsSettings::current();
    EXPECT_FLOAT_EQ(g.renderScale, 0.5f);
    EXPECT_EQ(g.frameCap, 30);
    EXPECT_FALSE(g.vsync);
    EXPECT_FALSE(g.fullscreen);
    EXPECT_FLOAT_EQ(g.particleDensity, 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioDevice::mix().music, 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioDevice::mix().master, 1.0f);
    EXPECT_EQ(Bindings::keys(Action::Gun), (Slots{"Space", "1"}));
    EXPECT_TRUE(warnings.empty());
    engine::Settings::setStore(store.get());
}

TEST_F(OptionsTest, SetClampsToTheRangeAndSnapsToTheAllowedSteps) {
    const struct {
        const char* key;
        int value, stored;
    } cases[] = {
        {"touchSize", 10, 75},  {"touchSize", 400, 150}, {"hudScale", 99, 99},
        {"renderScale", 0, 50}, {"volumeMaster", -3, 0}, {"hudRadar", 5, 1},
        {"frameCap", 45, 30},   {"frameCap", 1000, 60},  {"frameCap", -1, 0},
        {"frameCap", 60, 60},   {"touchOpacity", 0, 20}, {"particleDensity", 101, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        Options::set(c.key, c.value);
        EXPECT_EQ(store->getInt(c.key), c.stored);
        EXPECT_EQ(Options::get(c.key), c.stored);
    }
    EXPECT_TRUE(warnings.empty());
    // Unknown keys are neither stored nor read.
    Options::set("noSuchOption", 3);
    EXPECT_FALSE(store->hasKey("noSuchOption"));
    EXPECT_EQ(Options::get("noSuchOption"), 0);
}

TEST_F(OptionsTest, BadStoredValuesAreCorrectedOnceWithAWarning) {
    store->setInt("touchSize", 500);                    // too big: clamped
    store->setInt("hudScale", -20);                     // too small: clamped
    store->setString("renderScale", "half");            // a string: the default
    store->setInt("frameCap", 45);                      // off the steps: the default
    store->setString("keys.gun", "J and 1");            // not a list
    store->setString("pad.rockets", R"(["Nope",""])");  // not a pad button
    store->setString("keys.forward", R"(["E"])");       // one slot short
    Options::loadAll();
    EXPECT_EQ(warnings.size(), 7u);
    EXPECT_EQ(store->getInt("touchSize"), 150);
    EXPECT_EQ(store->getInt("hudScale"), 75);
    EXPECT_EQ(store->getInt("renderScale"), 100);
    EXPECT_EQ(store->getInt("frameCap"), 60);
    EXPECT_FALSE(store->hasKey("keys.gun"));
    EXPECT_FALSE(store->hasKey("pad.rockets"));
    EXPECT_EQ(Bindings::keys(Action::Gun), Bindings::defaults(Device::Key, Action::Gun));
    EXPECT_EQ(Bindings::pads(Action::Rockets), Bindings::defaults(Device::Pad, Action::Rockets));
    EXPECT_FLOAT_EQ(engine::TouchController::playerLayout().size, 1.5f);
    EXPECT_FLOAT_EQ(engine::GraphicsSettings::current().renderScale, 1.0f);
    // Written back: the next start is quiet.
    warnings.clear();
    Options::loadAll();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(OptionsTest, RebindingSwapsTheKeyItTakesStoresBothActionsAndResetGoesBackToTheDefaults) {
    // Gun's first key becomes E (forward's): forward gets J, never both on E.
    Options::bind(Device::Key, Action::Gun, 0, "e");
    EXPECT_EQ(Bindings::keys(Action::Gun), (Slots{"E", "1"}));
    EXPECT_EQ(Bindings::keys(Action::Forward), (Slots{"J", ""}));
    // An empty slot taking a bound key leaves the other slot empty.
    Options::bind(Device::Key, Action::Backward, 1, "1");
    EXPECT_EQ(Bindings::keys(Action::Backward), (Slots{"Q", "1"}));
    EXPECT_EQ(Bindings::keys(Action::Gun), (Slots{"E", ""}));
    // Pad buttons and triggers swap the same way.
    Options::bind(Device::Pad, Action::Gun, 0, "A");
    EXPECT_EQ(Bindings::pads(Action::Gun), (Slots{"A", ""}));
    EXPECT_EQ(Bindings::pads(Action::Forward), (Slots{"RightTrigger", ""}));
    // Not a pad button: nothing changes.
    Options::bind(Device::Pad, Action::Gun, 0, "Space");
    EXPECT_EQ(Bindings::pads(Action::Gun), (Slots{"A", ""}));

    // What was stored comes back exactly.
    const auto keysBefore = std::vector<Slots>{Bindings::keys(Action::Gun), Bindings::keys(Action::Forward),
                                               Bindings::keys(Action::Backward)};
    Bindings::resetToDefaults();
    Options::loadAll();
    EXPECT_EQ(keysBefore, (std::vector<Slots>{Bindings::keys(Action::Gun), Bindings::keys(Action::Forward),
                                              Bindings::keys(Action::Backward)}));
    EXPECT_EQ(Bindings::pads(Action::Forward), (Slots{"RightTrigger", ""}));

    Options::resetBindings();
    for (int i = 0; i < Bindings::kActions; ++i) {
        const Action a = static_cast<Action>(i);
        SCOPED_TRACE(Bindings::id(a));
        EXPECT_EQ(Bindings::keys(a), Bindings::defaults(Device::Key, a));
        EXPECT_EQ(Bindings::pads(a), Bindings::defaults(Device::Pad, a));
        EXPECT_FALSE(store->hasKey(Options::bindingKey(Device::Key, a)));
    }
}

TEST_F(OptionsTest, AStoredKeyWinsOverTheDefaultOfAnActionThatIsNotStored) {
    // A hand-edited file gives the gun E, forward's default key: forward loses it rather than both firing.
    store->setString("keys.gun", R"(["E",""])");
    Options::loadAll();
    EXPECT_EQ(Bindings::keys(Action::Gun), (Slots{"E", ""}));
    EXPECT_EQ(Bindings::keys(Action::Forward), (Slots{"", ""}));
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
