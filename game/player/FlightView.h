#pragma once
// Settings of an alternative flight camera: fields only, no behaviour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class FlightView : public engine::Component {
    ENGINE_COMPONENT(FlightView)
  public:
    engine::Ref<engine::SceneObject> Target;
    bool chtarget = false;
    std::vector<engine::Ref<engine::SceneObject>> Cameras;
    // Starting value, kept unless the registered "Offset" field supplies another.
    engine::Vec3 Offset{10, 0.5f, 10};
    bool chcameraflag = false;

  private:
    int indexCamera = 0;
};

}  // namespace game
