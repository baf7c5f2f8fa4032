#pragma once
// The ammunition display on the engine's on-screen texts: shows the mission's starting bullets, rockets
// and guided missiles (nothing refreshes it afterwards).
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class GuiText;
}

namespace game {

class LeavesBullets2 : public engine::Component {
    ENGINE_COMPONENT(LeavesBullets2)
  public:
    engine::Ref<engine::GuiText> bulletText;
    engine::Ref<engine::GuiText> MediummissileText;
    engine::Ref<engine::GuiText> MediumguideMissileText;

    // As LeaveBullets.SetBulletCount, for these texts.
    void SetBulletCount(int current, int count);

    void start() override;
};

}  // namespace game
