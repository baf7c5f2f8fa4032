#pragma once
// Main menu: reopens the level select when the player comes back through the clear screen's next
// button after entering through the play button.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class main : public engine::Component {
    ENGINE_COMPONENT(main)
  public:
    engine::Ref<engine::SceneObject> menupanel;
    engine::Ref<engine::SceneObject> levelselectpanel;

    // After every creation callback, so the screen controller has set its state.
    void start() override;
};

}  // namespace game
