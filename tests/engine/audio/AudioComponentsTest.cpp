// AudioSource and AudioListener on a tiny real scene: headless (silent device) and mixed through loopback.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AudioTestSupport.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/Frames.h"

using engine::AudioDevice;
using engine::AudioDeviceOptions;
using engine::AudioListener;
using engine::AudioSource;
using engine::SceneObject;

namespace {

// Frame counts in these tests stand for durations: 6 frames are 0.1 s and 24 frames are 0.4 s,
// which is how a clip's end is timed against its length.
constexpr float kFrame = 1.0f / 60.0f;

// The engine sits in the base, so it outlives the members of the derived fixtures, their audio
// device included. A test builds objects with object(), then calls frames() to let the components
// act on what was set.
class AudioScene : public ::testing::Test {
  protected:
    // Time is reached through static calls and outlives a fixture, so each test starts by
    // resetting it.
    void SetUp() override { engine::Time::reset(); }
    // The scene keeps the object; the reference must not be used after the object is destroyed or
    // the scene cleared.
    SceneObject& object(const std::string& name, const engine::Vec3& position = {}) {
        SceneObject& o = engine.scene().create(name);
        o.transform().setPosition(position);
        return o;
    }
    void frames(int n) { rotor_test::stepFrames(engine, n, kFrame); }
    engine::Engine engine;
};

class HeadlessAudio : public AudioScene {
  protected:
    // Declared before the device, so the capture already listens when the device opens and is
    // still there when it closes. The line counts below rely on that first line from the device.
    audiotest::LogCapture log;
    AudioDevice device{AudioDeviceOptions{.silent = true}};
};

}  // namespace

TEST_F(HeadlessAudio, SourcesKeepTheirStateWithoutSound) {
    SceneObject& music = object("Music Audio");
    auto* source = music.addComponent<AudioSource>();
    source->clip = engine::ClipLibrary::shared().find("music");
    source->loop = true;
    SceneObject& button = object("Button");
    auto* click = button.addComponent<AudioSource>();
    click->clip = engine::ClipLibrary::shared().find("click");
    click->playOnAwake = false;
    // The first frame starts the source whose playOnAwake was left at its default; the button's
    // source, with the flag off, stays silent until Play().
    frames(1);
    EXPECT_TRUE(source->isPlaying()) << "plays on awake";
    EXPECT_FALSE(click->isPlaying());

    click->Play();
    EXPECT_TRUE(click->isPlaying());
    frames(6);  // 0.1 s, longer than the click
    EXPECT_FALSE(click->isPlaying()) << "a one-time clip ends by itself";

    // With the time scale at zero, as in a paused game, Pause() must hold over several frames and
    // Play() must still take up the source again.
    engine::Time::setTimeScale(0);
    source->Pause();
    frames(3);
    EXPECT_TRUE(source->isPaused());
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "resumed";
    engine::Time::setTimeScale(1);

    // No frame is stepped from here to the last setActive(), so switching a component or its
    // object on or off has to take effect within the call itself.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "switching the component off stops it";
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a switched-off source does not play";
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying()) << "switched on again, it plays on awake";

    music.setActive(false);
    EXPECT_FALSE(source->isPlaying());
    music.setActive(true);
    EXPECT_TRUE(source->isPlaying());

    // Muting silences a source but does not stop it, and a one-shot of a known clip adds nothing
    // to the log.
    source->PlayOneShot("gun");
    source->mute = true;
    frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(log.lines.size(), 1u) << "only the device's line";
    // An unknown clip name is reported rather than ignored: one more line, whose first part is the
    // level, here 2.
    source->PlayOneShot("no such clip");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].first, 2);
}

// Without a device nothing needs a clip's samples: a built-in clip plays and ends on its known length
// and is never synthesised.
TEST_F(HeadlessAudio, BuiltInClipsPlayWithoutBeingSynthesised) {
    // A library of its own, because clips in the shared one may already have been synthesised by
    // another test, which would spoil the made() checks.
    engine::ClipLibrary library;
    library.addBuiltIns();
    SceneObject& gun = object("Gun");
    auto* source = gun.addComponent<AudioSource>();
    source->clip = library.find("gun");
    source->playOnAwake = false;
    frames(1);
    source->Play();
    frames(6);  // 0.1 s of a 0.3 s shot
    EXPECT_TRUE(source->isPlaying());
    // With the 6 frames before, this makes 24 frames or 0.4 s, past the 0.3 s of the shot.
    frames(18);
    EXPECT_FALSE(source->isPlaying());
    // One-shots are covered too: after this the loop finds no clip made, neither the gun nor the
    // explosion.
    source->PlayOneShot(library.find("explosion"));
    frames(2);
    for (const std::string& name : library.names()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(library.find(name)->made());
    }
    EXPECT_FLOAT_EQ(library.find("gun")->length(), 0.3f);
    // Asking for the samples is what synthesises the clip: made() was false in the loop above and
    // is true afterwards, and the count known beforehand must match the real one.
    EXPECT_EQ(library.find("gun")->samples().size(), library.find("gun")->sampleCount());
    EXPECT_TRUE(library.find("gun")->made());
}

TEST_F(HeadlessAudio, ASilentSourceRestsAndASourceThatPlaysAgainIsSteppedAgain) {
    SceneObject& button = object("Button");
    auto* click = button.addComponent<AudioSource>();
    click->clip = engine::ClipLibrary::shared().find("click");
    click->playOnAwake = false;
    frames(2);
    EXPECT_TRUE(click->resting());
    // The second round shows that a source which has gone to rest once can be woken again. Play()
    // ends the rest at once, before any frame.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click->Play();
        EXPECT_FALSE(click->resting());
        frames(6);  // longer than the click: only the frame step ends it
        EXPECT_FALSE(click->isPlaying());
        EXPECT_TRUE(click->resting());
    }
}

TEST_F(HeadlessAudio, ListenerFollowsTheLatestSwitchedOnObject) {
    SceneObject& first = object("Music Audio", {0, 0, 0});
    auto* a = first.addComponent<AudioListener>();
    frames(1);
    EXPECT_EQ(AudioListener::active(), a);
    // A moved listener reaches the device with the next frame, hence a step after each change of
    // the transform.
    first.transform().setLocalPosition({0, -10000, 0});
    frames(1);
    EXPECT_EQ(device.listenerPosition(), engine::Vec3(0, -10000, 0));
    first.transform().setEulerAngles({0, 90, 0});  // turned right: facing +x
    frames(1);
    EXPECT_NEAR(device.listenerForward().x, 1.0f, 1e-5f);

    SceneObject& second = object("Camera", {5, 6, 7});
    auto* b = second.addComponent<AudioListener>();
    frames(1);
    EXPECT_EQ(AudioListener::active(), b);
    EXPECT_EQ(device.listenerPosition(), engine::Vec3(5, 6, 7));
    b->setEnabled(false);
    EXPECT_EQ(AudioListener::active(), a);
    EXPECT_EQ(device.listenerPosition(), engine::Vec3(0, -10000, 0)) << "handed back at once";
    // Switched on again, the second listener is the latest once more, so destroying its object
    // tests the hand-over from an active listener. Afterwards b and second dangle, and only a is
    // looked at.
    b->setEnabled(true);
    engine.scene().destroy(&second);
    frames(1);
    EXPECT_EQ(AudioListener::active(), a);
}

namespace {

// Keeps the messages so a test can count them; object references are never resolved and no
// template exists.
struct RecordingContext : engine::FieldContext {
    std::vector<std::string> errors;
    void error(const std::string& m) override { errors.push_back(m); }
    void resolveObject(const std::string&, std::function<void(SceneObject&)>) override {}
    bool templateExists(const std::string&) override { return false; }
};

}  // namespace

TEST_F(HeadlessAudio, SceneFilesNameClipsAndFields) {
    engine::registerAudioComponents();
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find("AudioSource");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(engine::TypeRegistry::instance().find("AudioListener"), nullptr);
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "mute", "spatialBlend",
                              "minDistance", "maxDistance"})
        EXPECT_NE(type->findField(field), nullptr) << field;

    SceneObject& o = object("Player");
    auto* source = o.addComponent<AudioSource>();
    RecordingContext ctx;
    // A good name goes through read() and comes back unchanged from write(), so a saved scene
    // names the same clip.
    type->findField("clip")->read(*source, "rotor", ctx);
    EXPECT_TRUE(ctx.errors.empty());
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "rotor");
    EXPECT_EQ(type->findField("clip")->write(*source), "rotor");

    // The context is shared, so errors add up: the misspelt name gives the first, quoting it, and
    // a number in place of a name the second. Null is the way to say no clip.
    type->findField("clip")->read(*source, "rotr", ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("rotr"), std::string::npos);
    type->findField("clip")->read(*source, 3, ctx);
    EXPECT_EQ(ctx.errors.size(), 2u);
    type->findField("clip")->read(*source, nullptr, ctx);
    EXPECT_EQ(source->clip, nullptr);

    // The clip is null by now, so this checks the call by name and not any sound.
    EXPECT_TRUE(type->invoke(*source, "Play", {}));
}

namespace {

class MixedAudio : public AudioScene {
  protected:
    void SetUp() override {
        AudioScene::SetUp();
        // Has to come before the device is made, since the driver choice is read only once.
        audiotest::useNullBackend();
        device = std::make_unique<AudioDevice>(AudioDeviceOptions{.loopback = true});
        // Without loopback there is no output to measure, so the test is skipped instead of
        // failed.
        if (!device->available()) GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_loopback";
    }
    // The device is destroyed before the engine in the base, so the scene is emptied here, while
    // the sources still have a device to let go of.
    void TearDown() override { engine.scene().clear(); }
    // Steps a frame, then mixes a little: left and right RMS.
    std::pair<float, float> frameAndListen() {
        frames(1);
        std::vector<float> out(2 * 4410);
        // Both calls write to the start of the buffer, so the second overwrites the settling part
        // and only steady sound is measured. Samples are interleaved, left at even and right at
        // odd places, which is why 4410 frames need 8820 floats.
        device->render(out.data(), 2205);  // let changes settle
        device->render(out.data(), 4410);
        double l = 0, r = 0;
        for (int i = 0; i < 4410; ++i) l += out[2 * i] * out[2 * i], r += out[2 * i + 1] * out[2 * i + 1];
        return {float(std::sqrt(l / 4410)), float(std::sqrt(r / 4410))};
    }
    std::unique_ptr<AudioDevice> device;
};

}  // namespace

TEST_F(MixedAudio, SourcesAreHeardWhereTheirObjectsAre) {
    SceneObject& ears = object("Music Audio");
    ears.addComponent<AudioListener>();
    SceneObject& heli = object("Enemy", {5, 0, 0});
    auto* source = heli.addComponent<AudioSource>();
    source->clip = audiotest::tone();
    source->loop = true;
    // Fully 3D; the left and right differences below depend on it.
    source->spatialBlend = 1.0f;

    auto [l, r] = frameAndListen();
    EXPECT_GT(r, 2.0f * l) << "on the right";
    heli.transform().setPosition({-5, 0, 0});
    std::tie(l, r) = frameAndListen();
    EXPECT_GT(l, 2.0f * r) << "followed its object to the left";
    // The source stays at x = -5; after a half turn of the listener that side is its right.
    ears.transform().setEulerAngles({0, 180, 0});
    std::tie(l, r) = frameAndListen();
    EXPECT_GT(r, 2.0f * l) << "the listener turned round";

    source->Pause();
    std::tie(l, r) = frameAndListen();
    EXPECT_EQ(l + r, 0.0f);
    source->Play();
    std::tie(l, r) = frameAndListen();
    EXPECT_GT(l + r, 0.01f);
    source->mute = true;
    std::tie(l, r) = frameAndListen();
    EXPECT_EQ(l + r, 0.0f) << "mute set as a field";
    source->mute = false;

    // The one-shot is started just before its object goes, with no frame between, so it would
    // still be sounding if it outlived its source.
    source->PlayOneShot("explosion");
    engine.scene().destroy(&heli);
    std::tie(l, r) = frameAndListen();
    EXPECT_EQ(l + r, 0.0f) << "gone with its object, one-shot too";
    EXPECT_EQ(device->activeTemporaryVoices(), 0);
}

// The sound-effects switch: the listener moved far below leaves 3D sounds far quieter, 2D music as is.
TEST_F(MixedAudio, FarListenerHearsTwoDimensionalSourcesOnly) {
    SceneObject& ears = object("Music Audio");
    ears.addComponent<AudioListener>();
    auto* music = ears.addComponent<AudioSource>();
    music->clip = audiotest::tone(1.0f, 441.0f);
    // spatialBlend is left alone here, which keeps the music 2D, unlike the effect below.
    music->loop = true;
    SceneObject& gun = object("Gun", {0, 0, 3});
    auto* effect = gun.addComponent<AudioSource>();
    effect->clip = audiotest::tone(1.0f, 882.0f);
    effect->loop = true;
    effect->spatialBlend = 1.0f;

    // Mutes one source to measure the other alone, as the sum of both channels' RMS. Both keep
    // playing, so the same pair can be measured again after the listener moves.
    auto loudness = [this](AudioSource* heard, AudioSource* unheard) {
        heard->mute = false;
        unheard->mute = true;
        auto [l, r] = frameAndListen();
        return l + r;
    };
    const float effectNear = loudness(effect, music), musicNear = loudness(music, effect);
    ears.transform().setLocalPosition({0, -10000, 0});
    const float effectFar = loudness(effect, music), musicFar = loudness(music, effect);
    EXPECT_GT(effectNear, 0.05f);
    // At least a hundredfold drop for the effect, while the music may change by no more than 2
    // percent.
    EXPECT_LT(effectFar, 0.01f * effectNear);
    EXPECT_GT(musicNear, 0.05f);
    EXPECT_NEAR(musicFar, musicNear, 0.02f * musicNear);
}
