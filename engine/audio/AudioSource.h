#pragma once
// A sound on a scene object: plays its clip, follows the object's world position each frame, and
// plays other clips once on top (PlayOneShot). Without an audio device it keeps its state all the same
// (isPlaying() ends when a clip that does not loop has run its length in real time).
// Field changes take effect at the next frame step; Play() applies them at once.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"  // ENGINE_COMPONENT

namespace engine {

class Voice;

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource();
    ~AudioSource() override;

    ClipPtr clip;         // the clip Play() plays (scene files name it: "rotor")
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed
    bool loop = false;
    bool playOnAwake = true;     // plays when the component becomes enabled on an active object
    bool mute = false;           // keeps playing, unheard
    float spatialBlend = 0.0f;   // 0: heard as is (2D); 0.5 and more: placed in the world (3D)
    float minDistance = 1.0f;    // 3D: full volume up to here, then fading with distance
    float maxDistance = 500.0f;  // 3D: no further fading beyond here
    bool music = false;          // scaled by the music volume of the player's mix, else by the effects one

    // Starts the clip from the beginning; a paused source resumes. Does nothing while the component
    // is switched off or its object is inactive.
    void Play();
    void Pause();
    void Stop();
    // Plays `clip` once over whatever plays, scaled by `volumeScale`; paused and stopped with this source.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    // The same by clip name (an unknown name is logged and plays nothing).
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip.
    float time() const;
    bool is3D() const { return spatialBlend >= 0.5f; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Rests (see Component::rest) while neither its clip nor a one-shot of it sounds.
    void update() override;

  private:
    bool sounding() const;
    Voice& voice();
    void applyFields();

    std::unique_ptr<Voice> voice_;
};

}  // namespace engine
