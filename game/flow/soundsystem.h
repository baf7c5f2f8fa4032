#pragma once
// A settings screen's switch icons (display only) and its store links.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class soundsystem : public engine::Component {
    ENGINE_COMPONENT(soundsystem)
  public:
    engine::Ref<engine::SceneObject> bgsound;
    engine::Ref<engine::SceneObject> soundon, soundoff, musicon, musicoff;

    void soundsystemoff();
    void soundsystemonn();
    void musicsystemoff();
    void musicsystemonn();
    void moreaps();
    void Rateus();
};

}  // namespace game
