#pragma once
// Shows the music switch's state on its button, as the sound switch shows its own: the "on" icon while
// music is on, the "off" icon while it is off. Follows the switch in its frame step, so the button is
// right whatever turned it (the button itself, the options screen's music slider).
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class MusicIcons : public engine::Component {
    ENGINE_COMPONENT(MusicIcons)
  public:
    engine::Ref<engine::SceneObject> on;
    engine::Ref<engine::SceneObject> off;

    void start() override { show(); }
    void update() override;

  private:
    void show();
    int shown_ = -1;  // the state shown: 1 on, 0 off
};

}  // namespace game
