#pragma once
// Goes straight on to the main menu when its scene starts.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class LoadMainMenu : public engine::Component {
    ENGINE_COMPONENT(LoadMainMenu)
  public:
    void awake() override;
};

}  // namespace game
