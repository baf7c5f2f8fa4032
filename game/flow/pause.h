#pragma once
// The in-mission pause button of the immediate GUI: a press on its on-screen texture while the game
// runs freezes it and asks "UI Root" to pause.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class pause : public engine::Component {
    ENGINE_COMPONENT(pause)
  public:
    void update() override;
};

// True when the primary pointer went down this frame inside the on-screen texture of `c`'s object
// while the game runs.
bool pressedOnRunningTexture(const engine::Component& c);

}  // namespace game
