#pragma once
// Launch control of an aircraft carrier: the first time the player comes closer than 700 units it
// schedules the take-off of every jet in its list, the jet at index i after 4 x i seconds, by sending it
// "SetStart". That happens once; leaving and re-entering the range changes nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

class SetFlyFlag : public engine::Component {
    ENGINE_COMPONENT(SetFlyFlag)
  public:
    static constexpr float kRange = 700;
    static constexpr float kLaunchInterval = 4;

    engine::Ref<engine::SceneObject> mplayer;  // whose distance is watched; "Player" when left empty
    std::vector<engine::Ref<engine::SceneObject>> f16_carrier;  // the jets, in launch order

    void Setstarttime(int idx);
    // Waits 4 x idx seconds, then starts the launch of jet idx (unless it is gone by then).
    engine::Routine SetFly(int idx);

    bool launchesScheduled() const { return activeFlag1; }

    void start() override;
    void update() override;

  private:
    bool activeFlag = false;   // the player has come within range at least once
    bool activeFlag1 = false;  // the launches have been scheduled
};

}  // namespace game
