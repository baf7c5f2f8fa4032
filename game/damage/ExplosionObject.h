#pragma once
// Effect that throws `Num` pieces of debris (copies of `Objcet`) when it is created: each at a small
// random offset, of a random size below `Scale`, with a random push within `Force`, gone after
// `LifeTimeObject` seconds.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace game {

class ExplosionObject : public engine::Component {
    ENGINE_COMPONENT(ExplosionObject)
  public:
    engine::Vec3 Force{0};
    engine::TemplateRef Objcet;
    int Num = 0;
    int Scale = 20;  // sizes are whole numbers from 1 to Scale - 1; below 1 the template's size is kept
    std::vector<engine::ClipPtr> Sounds;
    float LifeTimeObject = 2;

    void start() override;
};

}  // namespace game
