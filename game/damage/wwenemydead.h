#pragma once
// A falling wreck: it flies on at 20 units per second along its nose while the nose drops toward 60
// degrees below the horizon.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class wwenemydead : public engine::Component {
    ENGINE_COMPONENT(wwenemydead)
  public:
    void update() override;
    float pitch() const { return b; }

  private:
    float b = 0;  // current pitch in degrees (positive: nose down)
};

}  // namespace game
