#pragma once
// The ammunition display on "GUI": three widget labels showing what is left of the mission's bullets,
// rockets and guided missiles. Filled in the second creation callback, after the helicopter has loaded
// the counters in its first; each shot refreshes the label of its slot.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class UILabel;
}

namespace game {

class LeaveBullets : public engine::Component {
    ENGINE_COMPONENT(LeaveBullets)
  public:
    engine::Ref<engine::UILabel> bulletText;
    engine::Ref<engine::UILabel> missileText;
    engine::Ref<engine::UILabel> guideMissileText;

    // Slot 1 bullets, 2 rockets, 3 guided missiles: shows that slot's mission counter. `count` is not
    // used (the label always shows the counter itself); any other slot does nothing.
    void SetBulletCount(int current, int count);

    void start() override;
};

}  // namespace game
