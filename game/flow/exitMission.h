#pragma once
// The in-mission exit button of the immediate GUI: a press on its on-screen texture while the game
// runs asks "UI Root" for the mission-exit dialog.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class exitMission : public engine::Component {
    ENGINE_COMPONENT(exitMission)
  public:
    void update() override;
};

}  // namespace game
