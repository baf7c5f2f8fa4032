#pragma once
// Death hook of an aircraft for subclasses to fill in; by itself it does nothing.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {
class SceneObject;
}

namespace game {

class FlightOnDead : public engine::Component {
    ENGINE_COMPONENT(FlightOnDead)
  public:
    virtual void OnDead(engine::SceneObject* killer);
};

}  // namespace game
