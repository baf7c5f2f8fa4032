/*
 * Drives the audio device and its voices through outputs that need no sound card: no device at
 * all, OpenAL Soft's null driver, a loopback mix in memory and a wave file. The silent tests judge
 * by log lines and by the clock each voice keeps, the null test reads OpenAL's own source states,
 * and the loopback tests pull samples and compare loudness. OpenAL Soft reads its configuration
 * once per process, so the null driver is chosen before a device opens. For the same reason the
 * wave-file test starts this program again as a child, which a static initialiser catches before
 * any test runs.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Voice.h"

using audiotest::LogCapture;
using engine::AudioDevice;
using engine::AudioDeviceOptions;
using engine::Voice;

namespace {

// Every operation a game makes, on a device that may be silent.
void exerciseEverything(AudioDevice& device) {
    // The headless test reads this volume and the listener position back afterwards, so the values
    // must agree in both places.
    device.setListenerVolume(0.5f);
    device.setListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    device.pauseAll();
    device.resumeAll();
    // False means that nothing was started, and so no temporary voice may be counted either.
    EXPECT_FALSE(device.playClipAtPoint(engine::ClipLibrary::shared().find("hit"), {0, 0, 5}));
    EXPECT_EQ(device.activeTemporaryVoices(), 0);
    // Room for 4 stereo frames of 2 floats each.
    float samples[8] = {};
    EXPECT_FALSE(device.render(samples, 4));
    // The voice calls have no checks of their own. They must simply run through, and the callers
    // then count the log lines to see that none of them complained.
    Voice voice(&device);
    voice.setClip(audiotest::tone());
    voice.setSpatial(true);
    voice.setPosition({4, 5, 6});
    voice.setDistances(2, 100);
    voice.setVolume(0.3f);
    voice.setMute(true);
    voice.play();
    voice.playOneShot(engine::ClipLibrary::shared().find("gun"));
    voice.pause();
    voice.play();
    voice.stop();
}

}  // namespace

TEST(AudioDeviceSilent, HeadlessOpensNothingAndLogsOneLine) {
    LogCapture log;
    AudioDevice device(AudioDeviceOptions{.silent = true});
    EXPECT_FALSE(device.available());
    // A silent device still registers itself as the current one, so code that looks it up finds an
    // object to call.
    EXPECT_EQ(AudioDevice::current(), &device);
    exerciseEverything(device);
    EXPECT_FLOAT_EQ(device.listenerVolume(), 0.5f);
    EXPECT_EQ(device.listenerPosition(), glm::vec3(1, 2, 3));
    // The one line comes from opening; the calls in exerciseEverything() must add none.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, 0);
}

TEST(AudioDeviceSilent, MissingDeviceRunsSilentWithOneWarning) {
    audiotest::useNullBackend();
    LogCapture log;
    AudioDevice device(AudioDeviceOptions{.deviceName = "no such output device"});
    EXPECT_FALSE(device.available());
    exerciseEverything(device);
    ASSERT_EQ(log.lines.size(), 1u);
    // Level 1, not the 0 of a device that was asked to be silent: here an output was wanted and
    // could not be opened.
    EXPECT_EQ(log.lines[0].first, 1);
}

// Without a device a voice still knows whether it plays: its clock runs on advance().
TEST(AudioDeviceSilent, VoicesKeepTheirStateWithoutADevice) {
    LogCapture log;
    AudioDevice device(AudioDeviceOptions{.silent = true});
    Voice voice(&device);
    voice.play();
    EXPECT_FALSE(voice.isPlaying()) << "nothing to play without a clip";
    voice.setClip(audiotest::tone(0.5f));
    voice.setPitch(2.0f);
    voice.play();
    EXPECT_TRUE(voice.isPlaying());
    // The clock runs at the pitch: 0.1 s of game time at pitch 2 moves 0.2 s through the clip.
    voice.advance(0.1f);
    EXPECT_NEAR(voice.time(), 0.2f, 1e-5f);
    voice.pause();
    // Long enough to pass the end of the clip, so a clock that still ran while paused would show
    // up in the time checked after resuming.
    voice.advance(1.0f);
    EXPECT_TRUE(voice.isPaused());
    voice.play();  // resumes
    EXPECT_NEAR(voice.time(), 0.2f, 1e-5f);
    // 0.2 s plus 0.2 s at double speed gives 0.6 s, past the 0.5 s length.
    voice.advance(0.2f);
    EXPECT_FALSE(voice.isPlaying()) << "a clip that does not loop ends";
    voice.setLoop(true);
    voice.play();
    // Playing again starts from 0, and the position wraps at the clip's 0.5 s: 2.6 s less five
    // whole passes leaves 0.1 s.
    voice.advance(1.3f);  // 2.6 s of clip at double speed
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_NEAR(voice.time(), 0.1f, 1e-4f);
    voice.stop();
    EXPECT_EQ(voice.state(), Voice::State::Stopped);
}

TEST(AudioDeviceSilent, VoicesOutliveTheirDevice) {
    auto device = std::make_unique<AudioDevice>(AudioDeviceOptions{.silent = true});
    Voice voice(device.get());
    voice.setClip(audiotest::tone());
    voice.play();
    // The device goes first here. It has to clear the pointer held by the voice, which keeps its
    // playing state and must still accept stop() afterwards.
    device.reset();
    EXPECT_EQ(voice.device(), nullptr);
    EXPECT_TRUE(voice.isPlaying());
    voice.stop();
    EXPECT_EQ(AudioDevice::current(), nullptr);
}

namespace {

// Asks OpenAL directly, because its state may differ from the voice's: while the device holds
// everything, a voice reports playing and its source is paused.
ALint alState(const Voice& voice) {
    ALint state = 0;
    alGetSourcei(voice.source(), AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

// The real path on OpenAL Soft's null output.
TEST(AudioDeviceNull, PausesAndResumesWhatWasPlaying) {
    audiotest::useNullBackend();
    LogCapture log;
    AudioDevice device;
    ASSERT_TRUE(device.available());
    EXPECT_EQ(log.lines.size(), 1u);
    auto clip = audiotest::tone();
    // One voice for each state that resumeAll() has to tell apart: held by the device, paused by
    // the game, and never started.
    Voice playing(&device), paused(&device), stopped(&device);
    for (Voice* v : {&playing, &paused, &stopped}) {
        v->setClip(clip);
        v->setLoop(true);
        // OpenAL never hands out 0 as a source name, so 0 would mean that the voice got no source.
        ASSERT_NE(v->source(), 0u);
    }
    playing.play();
    paused.play();
    paused.pause();
    EXPECT_EQ(alState(playing), AL_PLAYING);
    EXPECT_EQ(alState(paused), AL_PAUSED);

    device.pauseAll();
    EXPECT_EQ(alState(playing), AL_PAUSED);
    EXPECT_TRUE(playing.isPlaying()) << "held by the device, still playing for the game";
    Voice late(&device);
    late.setClip(clip);
    late.play();
    EXPECT_EQ(alState(late), AL_PAUSED) << "sounds started while everything is paused wait too";

    device.resumeAll();
    EXPECT_EQ(alState(playing), AL_PLAYING);
    EXPECT_EQ(alState(late), AL_PLAYING);
    // The game paused this one itself before pauseAll(), so lifting the device's hold must not
    // start it.
    EXPECT_EQ(alState(paused), AL_PAUSED);
    // Not compared with AL_STOPPED, since a source that has never played may still be in
    // AL_INITIAL.
    EXPECT_NE(alState(stopped), AL_PLAYING);

    device.setListenerVolume(0.25f);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    // OpenAL keeps an error until it is read, so this also catches one left behind by earlier
    // calls.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

namespace {

struct Level {
    float left = 0, right = 0;
    float total() const { return left + right; }
};

class AudioLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        audiotest::useNullBackend();
        device = std::make_unique<AudioDevice>(AudioDeviceOptions{.loopback = true});
        if (!device->available()) GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_loopback";
    }
    // RMS of each channel over the next `seconds`.
    Level render(float seconds) {
        // A loopback device mixes only when asked, so these are seconds of sound, not of waiting,
        // and the results do not depend on the speed of the machine. For example, 0.05 s is 2205
        // frames.
        const int frames = int(seconds * 44100.0f);
        std::vector<float> out(std::size_t(frames) * 2);
        EXPECT_TRUE(device->render(out.data(), frames));
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            l += double(out[2 * i]) * out[2 * i];
            r += double(out[2 * i + 1]) * out[2 * i + 1];
        }
        return {float(std::sqrt(l / frames)), float(std::sqrt(r / frames))};
    }
    // Lets gain ramps and state changes settle, then measures.
    Level settleAndRender() {
        // The result is dropped on purpose: a fade still running after a pause or mute would make
        // the exact comparisons with zero fail.
        render(0.05f);
        return render(0.1f);
    }
    std::unique_ptr<AudioDevice> device;
};

}  // namespace

TEST_F(AudioLoopback, PlayingSoundsAndSilencesEveryWayOfStopping) {
    Voice voice(device.get());
    voice.setClip(audiotest::tone());
    voice.setLoop(true);
    EXPECT_EQ(settleAndRender().total(), 0.0f);
    voice.play();
    // Kept as the reference for the half-volume check further down, so every switch in between has
    // to be put back.
    const float loud = settleAndRender().total();
    EXPECT_GT(loud, 0.1f);

    voice.pause();
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "paused";
    voice.play();
    EXPECT_GT(settleAndRender().total(), 0.1f) << "resumed";

    voice.setMute(true);
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "muted";
    // Muting only silences; the voice goes on playing and needs no new play() after it is unmuted.
    EXPECT_TRUE(voice.isPlaying());
    voice.setMute(false);

    device->setListenerVolume(0.0f);
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "listener volume 0";
    device->setListenerVolume(1.0f);

    device->pauseAll();
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "all paused";
    device->resumeAll();
    EXPECT_GT(settleAndRender().total(), 0.1f) << "all resumed";

    voice.setVolume(0.5f);
    // Gain scales amplitude directly, so half the volume gives half the RMS.
    EXPECT_NEAR(settleAndRender().total() / loud, 0.5f, 0.05f);

    voice.stop();
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "stopped";
}

// World space has x to the right of a listener facing +z; far sources are quieter.
TEST_F(AudioLoopback, PlacesSoundsAroundTheListener) {
    Voice voice(device.get());
    voice.setClip(audiotest::tone());
    voice.setLoop(true);
    voice.setSpatial(true);
    voice.setDistances(1.0f, 500.0f);
    voice.play();
    device->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});

    voice.setPosition({3, 0, 0});
    Level right = settleAndRender();
    EXPECT_GT(right.right, 2.0f * right.left);
    voice.setPosition({-3, 0, 0});
    Level left = settleAndRender();
    EXPECT_GT(left.left, 2.0f * left.right);

    // Turned round (facing -z), the same source is on the other side.
    device->setListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    Level turned = settleAndRender();
    EXPECT_GT(turned.right, 2.0f * turned.left);

    device->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // Straight ahead, so that only the distance changes: the gain is 1/2 at 2 units and 1/40 at
    // 40, a ratio of 0.05.
    voice.setPosition({0, 0, 2});
    const float near = settleAndRender().total();
    voice.setPosition({0, 0, 40});
    const float far = settleAndRender().total();
    EXPECT_NEAR(far / near, 2.0f / 40.0f, 0.01f);  // inverse distance from 1 unit

    // A 2D voice ignores where it and the listener are.
    voice.setSpatial(false);
    // So far below that a spatial voice would all but vanish, so a clear level shows that the
    // position is ignored.
    device->setListenerPosition({0, -10000, 0});
    const Level flat = settleAndRender();
    EXPECT_GT(flat.total(), 0.1f);
    EXPECT_NEAR(flat.left, flat.right, 0.01f);
}

TEST_F(AudioLoopback, ClipsAtAPointPlayOnceOnATemporaryVoice) {
    auto click = engine::ClipLibrary::shared().find("click");
    EXPECT_TRUE(device->playClipAtPoint(click, {0, 0, 1}, 1.0f));
    // The same clip at the same point does not restart the first sound; each call takes a voice of
    // its own.
    EXPECT_TRUE(device->playClipAtPoint(click, {0, 0, 1}, 1.0f));
    EXPECT_EQ(device->activeTemporaryVoices(), 2);
    // Measured without settling, because the click is so short that it could be over by then.
    EXPECT_GT(render(0.03f).total(), 0.01f);
    render(0.1f);
    EXPECT_EQ(device->activeTemporaryVoices(), 0) << "freed when done";
    EXPECT_EQ(render(0.05f).total(), 0.0f);

    // A full pool takes the oldest voice instead of failing.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(device->playClipAtPoint(click, {0, 0, 1}));
    // All 40 requests succeed although only 16 voices exist. Nothing is rendered in between, so
    // none can finish, and the last 24 requests each take over a voice in use.
    EXPECT_EQ(device->activeTemporaryVoices(), 16);
}

TEST_F(AudioLoopback, OneShotsFollowTheirVoice) {
    // This clip lasts at least a second, so it is still sounding after the four 0.15 s
    // measurements before its owner is destroyed.
    auto rotor = engine::ClipLibrary::shared().find("rotor");
    auto owner = std::make_unique<Voice>(device.get());
    owner->setClip(audiotest::tone());
    owner->playOneShot(rotor, 0.8f);
    EXPECT_EQ(device->activeTemporaryVoices(), 1);
    EXPECT_GT(settleAndRender().total(), 0.05f) << "plays though its voice is stopped";

    // The voice was stopped until now, so it is started first to give pause() something to pause.
    // Its own tone and the one-shot must both fall silent.
    owner->play();
    owner->pause();
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "paused with its voice";
    owner->play();
    owner->setMute(true);
    EXPECT_EQ(settleAndRender().total(), 0.0f) << "muted with its voice";
    owner->setMute(false);
    EXPECT_GT(settleAndRender().total(), 0.05f);
    owner.reset();
    EXPECT_EQ(device->activeTemporaryVoices(), 0) << "ends with its voice";
    EXPECT_EQ(settleAndRender().total(), 0.0f);
}

// ---- The wave-file backend, configured by a config file, in a fresh process ----

namespace {

const char* kWaveChildFlag = "ROTOR_AUDIO_WAVE_CHILD";

// In the child: play a tone for a moment through the configured device.
int runWaveChild() {
    // Local to this function on purpose: it is closed on return, before the caller's _exit(),
    // which would run no destructors and could leave the wave file unfinished.
    AudioDevice device;
    // The codes 3 and 4 here and 127 after a failed exec tell the parent which step went wrong.
    if (!device.available()) return 3;
    Voice voice(&device);
    voice.setClip(audiotest::tone());
    voice.setLoop(true);
    voice.play();
    // OpenAL mixes in the background while this thread sleeps, which gives the file its sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return voice.isPlaying() ? 0 : 4;
}

// The test program re-runs itself as the child; this catches that run before the tests start.
const bool kWaveChildHook = [] {
    if (std::getenv(kWaveChildFlag)) {
        const int code = runWaveChild();
        // _exit() does not flush stdio buffers, so whatever the child printed would be lost
        // without this.
        std::fflush(nullptr);
        _exit(code);
    }
    return true;
}();

}  // namespace

TEST(AudioDeviceWave, ConfigFileSendsTheMixToAWaveFile) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("rotor_audio_wave_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path conf = dir / "alsoft.conf", wav = dir / "out.wav";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the child reads it.
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";

    char self[4096] = {};
    // readlink() writes no terminating zero. The cleared buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(kWaveChildFlag, "1", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // Earlier tests may have set this variable to the null driver, and it would override the
        // drivers line of the config file.
        unsetenv("ALSOFT_DRIVERS");
        // A fork alone would inherit OpenAL Soft with its configuration already read; only a new
        // program image reads the file afresh.
        execl(self, self, static_cast<char*>(nullptr));
        // Reached only when exec fails. Without it the forked copy would carry on running the
        // parent's tests.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The contents are in memory by now, so the files can go before the checks below, any of which
    // may end the test.
    fs::remove_all(dir);
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    // Walk the chunks for the sample size and the data.
    int bits = 0;
    // The first chunk follows the 12 bytes made up of "RIFF", a length and "WAVE".
    std::size_t at = 12, dataBegin = 0, dataEnd = 0;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "fmt ") == 0) {
            std::uint16_t b = 0;
            // The sample size lies 14 bytes into the format chunk's body, which itself follows an
            // 8-byte chunk header.
            std::memcpy(&b, bytes.data() + at + 8 + 14, 2);
            bits = b;
        } else if (bytes.compare(at, 4, "data") == 0) {
            dataBegin = at + 8;
            // The length stored in the file is not relied on: data ends at the last byte that was
            // really read.
            dataEnd = std::min<std::size_t>(bytes.size(), dataBegin + size);
            break;
        }
        // Chunks are padded to an even length, so one with 5 bytes of data takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    ASSERT_GT(dataEnd, dataBegin);
    // bits is still 0 if no format chunk came before the data, and that fails here before it can
    // become a step of 0.
    ASSERT_TRUE(bits == 8 || bits == 16 || bits == 32) << bits;
    const std::size_t step = std::size_t(bits / 8);
    float peak = 0;
    for (std::size_t i = dataBegin; i + step <= dataEnd; i += step) {
        float v = 0;
        if (bits == 8) {
            // 8-bit wave samples are unsigned with silence at 128, so 0 becomes -1 and 255 about
            // 0.99.
            v = (float(std::uint8_t(bytes[i])) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            std::int16_t s;
            std::memcpy(&s, bytes.data() + i, 2);
            v = float(s) / 32768.0f;
        } else {
            std::memcpy(&v, bytes.data() + i, 4);  // float output (an int32 one would read as huge or tiny)
        }
        peak = std::max(peak, std::fabs(v));
    }
    // The tone peaks at 0.5, so this only has to tell sound from silence, whatever scaling the
    // output applied.
    EXPECT_GT(peak, 0.05f);
}
