#pragma once
// Effect that pushes the rigid bodies around it and plays a sound when it is created. Deals no damage.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class Explosion : public engine::Component {
    ENGINE_COMPONENT(Explosion)
  public:
    int Force = 0;
    int Radius = 0;
    std::vector<engine::ClipPtr> Sounds;

    void start() override;
};

}  // namespace game
