/*
 * Opens an OpenAL device and context, or stays silent, and serves clips, voices and the listener
 * from there. Live devices sit in one list whose last entry is the current one. A clip is uploaded
 * on first use and cached by id. One-shots borrow voices from a pool that grows up to poolSize_
 * and then reuses the oldest. context_ is the switch for everything audible: while it is null,
 * playing, mixing and uploading do nothing, though listener and distance settings are still
 * stored.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLog.h"
#include "engine/audio/Voice.h"

namespace engine {
namespace {

ALCdevice* alDevice(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* alContext(void* c) {
    return static_cast<ALCcontext*>(c);
}

// Never destroyed: clips held in statics release their buffers during exit.
std::vector<AudioDevice*>& liveDevices() {
    static auto* devices = new std::vector<AudioDevice*>;
    return *devices;
}

}  // namespace

AudioDevice::AudioDevice(const AudioDeviceOptions& options) : poolSize_(std::max(1, options.poolSize)) {
    // Registered before any early return, so a device that ends up silent still becomes current().
    liveDevices().push_back(this);
    if (options.silent) {
        audioLog(0, "audio: headless run, sound is off");
        return;
    }
    if (options.loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            audioLog(1, "audio: loopback mixing is not supported here, sound is off");
            return;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderFn_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        const int rate = options.loopbackRate > 0 ? options.loopbackRate : 44100;
        // Opened only when all three entry points were found, so a non-null device_ also means
        // formatSupported and renderFn_ can be called.
        if (openLoopback && formatSupported && renderFn_) device_ = openLoopback(nullptr);
        if (!device_ || !formatSupported(alDevice(device_), rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            if (device_) alcCloseDevice(alDevice(device_));
            device_ = nullptr;
            audioLog(1, "audio: the loopback device could not be opened, sound is off");
            return;
        }
        std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                          ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate};
        // The HRTF attribute belongs to an extension, so it is passed only where the device
        // reports that extension; here it turns HRTF off.
        if (alcIsExtensionPresent(alDevice(device_), "ALC_SOFT_HRTF")) {
            attributes.push_back(ALC_HRTF_SOFT);
            attributes.push_back(ALC_FALSE);
        }
        // OpenAL reads the attribute list up to a zero, so this must stay last.
        attributes.push_back(0);
        context_ = alcCreateContext(alDevice(device_), attributes.data());
        loopback_ = true;
        deviceName_ = "loopback";
    } else {
        device_ = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
        if (!device_) {
            audioLog(1, "audio: no output device could be opened, sound is off");
            return;
        }
        context_ = alcCreateContext(alDevice(device_), nullptr);
        if (const ALCchar* name = alcGetString(alDevice(device_), ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    }
    // Both paths meet here with device_ open. On failure the context goes before the device, and
    // the fields are cleared so that available() is false and the destructor closes nothing twice.
    if (!context_ || !alcMakeContextCurrent(alContext(context_))) {
        if (context_) alcDestroyContext(alContext(context_));
        alcCloseDevice(alDevice(device_));
        context_ = nullptr;
        device_ = nullptr;
        loopback_ = false;
        audioLog(1, "audio: no audio context could be made, sound is off");
        return;
    }
    // The listener and distance members hold their defaults at this point; a new context has to be
    // told them, as the setters only reach OpenAL once context_ exists.
    setDistanceModel(distanceModel_);
    applyListener();
    audioLog(0, "audio: playing through \"" + deviceName_ + "\"");
}

AudioDevice::~AudioDevice() {
    // Moved out first: a pool voice going away looks through the pool for its own one-shots.
    auto pool = std::move(pool_);
    pool_.clear();
    pool.clear();
    // Walks a copy, so a voice that takes itself out of voices_ through detach() cannot upset the
    // loop.
    for (Voice* voice : std::vector<Voice*>(voices_)) voice->detachFromDevice();
    voices_.clear();
    if (context_) {
        // OpenAL refuses to delete a buffer still attached to a source, so buffers go after the
        // voices have been dealt with.
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        buffers_.clear();
        // A context must not be current when it is destroyed.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(alContext(context_));
    }
    if (device_) alcCloseDevice(alDevice(device_));
    auto& live = liveDevices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The newest remaining device is now what current() returns, so its context is made current to
    // match; a silent one has none to give.
    if (!live.empty() && live.back()->context_) alcMakeContextCurrent(alContext(live.back()->context_));
}

AudioDevice* AudioDevice::current() {
    auto& live = liveDevices();
    return live.empty() ? nullptr : live.back();
}

void AudioDevice::pauseAll() {
    // A repeated call returns here, so the voices hear about each pause once; resumeAll() mirrors
    // this.
    if (!context_ || pausedAll_) return;
    pausedAll_ = true;
    for (Voice* voice : voices_) voice->pauseForDevice();
}

void AudioDevice::resumeAll() {
    if (!context_ || !pausedAll_) return;
    pausedAll_ = false;
    for (Voice* voice : voices_) voice->resumeForDevice();
}

namespace {
AudioMix& mixState() {
    static AudioMix m;
    return m;
}
float unit(float v) {
    // NaN and infinities become full volume, 1.5 becomes 1 and -0.2 becomes 0.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

void AudioDevice::setMix(const AudioMix& mix) {
    mixState() = {unit(mix.master), unit(mix.music), unit(mix.effects)};
    // Setting the unchanged listener volume again pushes the new master gain to OpenAL. Only the
    // current device is touched.
    if (AudioDevice* d = current()) d->setListenerVolume(d->listenerVolume_);
}

const AudioMix& AudioDevice::mix() {
    return mixState();
}

void AudioDevice::setListenerVolume(float volume) {
    listenerVolume_ = std::max(0.0f, volume);
    // The stored volume stays free of the master factor, so it can be reapplied whenever the mix
    // changes: a volume of 0.5 under a master of 0.5 gives a gain of 0.25.
    if (context_) alListenerf(AL_GAIN, listenerVolume_ * mixState().master);
}

void AudioDevice::setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    listenerPosition_ = position;
    // A vector shorter than about 1e-6 has no usable direction and normalizing zero would give
    // NaN, so the previous direction is kept.
    if (glm::dot(forward, forward) > 1e-12f) listenerForward_ = glm::normalize(forward);
    if (glm::dot(up, up) > 1e-12f) listenerUp_ = glm::normalize(up);
    applyListener();
}

void AudioDevice::setListenerPosition(const glm::vec3& position) {
    listenerPosition_ = position;
    if (!context_) return;
    const glm::vec3 p = toAL(listenerPosition_);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
}

void AudioDevice::applyListener() {
    if (!context_) return;
    const glm::vec3 p = toAL(listenerPosition_);
    const glm::vec3 f = toAL(listenerForward_);
    const glm::vec3 u = toAL(listenerUp_);
    // OpenAL expects the forward vector first, then up. toAL flips z, so the default forward (0,
    // 0, 1) arrives as (0, 0, -1).
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, listenerVolume_ * mixState().master);
}

void AudioDevice::setDistanceModel(DistanceModel model) {
    distanceModel_ = model;
    if (!context_) return;
    alDistanceModel(model == DistanceModel::LinearClamped ? AL_LINEAR_DISTANCE_CLAMPED
                                                          : AL_INVERSE_DISTANCE_CLAMPED);
}

bool AudioDevice::render(float* out, int frames) {
    if (!loopback_ || !context_ || !out || frames <= 0) return false;
    // loopback_ is set only after renderFn_ was found, so the pointer is valid here.
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(alDevice(device_), out, frames);
    return true;
}

// Returns the cached buffer or uploads the samples, with 0 meaning no buffer. Only a successful
// upload is cached, so a failed clip is tried again on the next request, while logOnce keeps the
// log from filling up.
unsigned AudioDevice::bufferFor(const AudioClip& clip) {
    if (!context_ || clip.sampleCount() == 0) return 0;
    if (auto it = buffers_.find(clip.id()); it != buffers_.end()) return it->second;
    // OpenAL keeps an error until it is read; clearing an old one makes the check below speak for
    // alGenBuffers alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        logOnce(2, "audio: OpenAL buffers could not be made; some sounds will not be heard");
        return 0;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples().data(),
                 ALsizei(clip.samples().size() * sizeof(std::int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        logOnce(2, "audio: clip \"" + clip.name() + "\" could not be loaded into OpenAL");
        return 0;
    }
    buffers_[clip.id()] = buffer;
    return buffer;
}

void AudioDevice::releaseClip(std::uint64_t clipId) {
    for (AudioDevice* device : liveDevices()) {
        auto it = device->buffers_.find(clipId);
        if (it == device->buffers_.end()) continue;
        alDeleteBuffers(1, &it->second);
        device->buffers_.erase(it);
    }
}

void AudioDevice::attach(Voice* voice) {
    voices_.push_back(voice);
}

void AudioDevice::detach(Voice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

// Prefers a stopped pool voice, then a new one while the pool has room, then the busy voice with
// the lowest serial. Null comes back only when the pool is empty and a new voice got no source.
Voice* AudioDevice::acquireTemporary() {
    for (auto& voice : pool_)
        if (voice->state() == Voice::State::Stopped) return voice.get();
    if (int(pool_.size()) < poolSize_) {
        auto voice = std::make_unique<Voice>(this);
        // A voice without a source is discarded rather than pooled, and the search falls through
        // to reusing a busy one.
        if (voice->source() != 0) {
            pool_.push_back(std::move(voice));
            return pool_.back().get();
        }
    }
    // All busy: take the one started longest ago.
    Voice* oldest = nullptr;
    // Serials rise with each start, so among 7, 3 and 9 the voice with 3 is taken.
    for (auto& voice : pool_)
        if (!oldest || voice->oneShotSerial() < oldest->oneShotSerial()) oldest = voice.get();
    return oldest;
}

Voice* AudioDevice::playOneShot(const Voice& owner, const ClipPtr& clip, float volume) {
    if (!context_ || !clip) return nullptr;
    Voice* voice = acquireTemporary();
    if (!voice) return nullptr;
    // The voice may have been taken while still sounding, so it is stopped before it changes owner
    // and settings.
    voice->stop();
    // The owner is what forEachOneShotOf matches on, and the raised serial makes this voice the
    // last in line for reuse.
    voice->setOneShotOwner(&owner, ++oneShotSerial_);
    voice->copySettingsFrom(owner);
    // Loop and volume are set after the copy so that they override the owner's. An owner at 0.5
    // with a scale of 0.8 plays at 0.4.
    voice->setLoop(false);
    voice->setVolume(owner.volume() * volume);
    voice->setClip(clip);
    voice->play();
    return voice;
}

bool AudioDevice::playClipAtPoint(const ClipPtr& clip, const glm::vec3& position, float volume) {
    if (!context_ || !clip) return false;
    Voice* voice = acquireTemporary();
    if (!voice) return false;
    voice->stop();
    // With a null owner, no source counts this voice among its own one-shots.
    voice->setOneShotOwner(nullptr, ++oneShotSerial_);
    // A pool voice may still carry an earlier owner's settings, so they are set explicitly here
    // instead of relying on defaults.
    voice->setMute(false);
    voice->setPitch(1.0f);
    voice->setSpatial(true);
    voice->setPosition(position);
    voice->setDistances(1.0f, 500.0f, 1.0f);
    voice->setLoop(false);
    // The effects factor is baked in at the start; a later setMix reaches this clip only through
    // the master gain on the listener.
    voice->setVolume(volume * mixState().effects);
    voice->setClip(clip);
    voice->play();
    return true;
}

int AudioDevice::activeTemporaryVoices() const {
    int count = 0;
    // Anything not stopped counts, so paused voices are included.
    for (const auto& voice : pool_)
        if (voice->state() != Voice::State::Stopped) ++count;
    return count;
}

void AudioDevice::logOnce(int level, const std::string& message) {
    // Matches the whole text, so a message naming a clip is logged once per clip name.
    if (std::find(loggedOnce_.begin(), loggedOnce_.end(), message) != loggedOnce_.end()) return;
    loggedOnce_.push_back(message);
    audioLog(level, message);
}

}  // namespace engine
