#pragma once
// A trigger volume that raises one flag shared by every instance: 1 when anything enters, 0 when
// anything leaves. The last event wins.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class groundtrigger : public engine::Component {
    ENGINE_COMPONENT(groundtrigger)
  public:
    static inline float triggered = 0;

    void onTriggerEnter(engine::SceneObject& other) override;
    void onTriggerExit(engine::SceneObject& other) override;
};

}  // namespace game
