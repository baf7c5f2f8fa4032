#pragma once
// The scorch an explosion leaves on the ground: as the explosion starts, a ray goes straight down from
// it; when it meets the terrain within `reach`, a dark blotch `radius` across is laid flat on the ground
// there, a new object of its own at the scene's root that stays for `life` seconds after the explosion
// has gone. Looks only: the blotch has no collider. In the air or over water nothing is left.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class ScorchMark : public engine::Component {
    ENGINE_COMPONENT(ScorchMark)
  public:
    float reach = 6;   // how far above the ground an explosion still marks it
    float radius = 4;  // of the blotch
    float life = 25;   // seconds the blotch stays

    void awake() override;

  private:
    bool placed_ = false;
};

}  // namespace game
