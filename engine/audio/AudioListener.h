#pragma once
// Where the game is heard from: the listener follows this object's world position and orientation.
// One listener is active at a time: the one switched on most recently (another takes over when it
// is switched off or removed).
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"  // ENGINE_COMPONENT

namespace engine {

class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
  public:
    ~AudioListener() override;

    // The listener in charge, or null.
    static AudioListener* active();
    bool isActive() const { return active() == this; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

    // Moves the device's listener to this object now (the frame step does it every frame).
    void apply() const;
};

}  // namespace engine
