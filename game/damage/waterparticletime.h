#pragma once
// A splash that removes itself one second after its first frame step.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class waterparticletime : public engine::Component {
    ENGINE_COMPONENT(waterparticletime)
  public:
    void update() override;
};

}  // namespace game
