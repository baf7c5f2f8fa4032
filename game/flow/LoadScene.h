#pragma once
// In the scene "Loading": loads the level scene of the level variant chosen on the briefing.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class LoadScene : public engine::Component {
    ENGINE_COMPONENT(LoadScene)
  public:
    void awake() override;
};

}  // namespace game
