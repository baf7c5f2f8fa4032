#pragma once
// The launch of one carrier jet, started by "SetStart": a 4 s take-off run straight along the deck in the
// flight model's climb mode, then a 5 s turn toward the climb-out attitude, then the jet is handed to its
// pilot (AIController) and this component removes itself. The climb-out attitude is read from `point`:
// the offset from the jet to it, taken as Euler angles in degrees (pitch, yaw, roll), not as a direction.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class FlightSystem;
class AIController;

class SetFlyF16_Carrier : public engine::Component {
    ENGINE_COMPONENT(SetFlyF16_Carrier)
  public:
    static constexpr float kRunSeconds = 4;
    static constexpr float kTurnSeconds = 5;

    engine::Ref<engine::SceneObject> point;

    void SetStart();

    void awake() override;
    void update() override;

  private:
    float setTime = 0;
    bool setFlag = false;  // take-off run under way
    bool rotFlag = false;  // climb-out turn under way
    engine::Ref<FlightSystem> flight;
    engine::Ref<AIController> pilot;
};

}  // namespace game
