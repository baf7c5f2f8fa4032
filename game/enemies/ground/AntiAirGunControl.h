#pragma once
// Aims an anti-aircraft gun emplacement while the helicopter is within `shootableDistance`: the body
// swings about the vertical toward it (closing 8 × Δt of the remaining angle each frame) and the barrel
// part points straight at it at once, whatever the body's lag. Out of range the gun holds its pose.
// Its barrels fire on their own. Frame step.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

class AntiAirGunControl : public engine::Component {
    ENGINE_COMPONENT(AntiAirGunControl)
  public:
    static constexpr float kTurnRate = 8.0f;

    engine::Ref<engine::SceneObject> player;     // "Player" when left empty
    engine::Ref<engine::SceneObject> gunBody;    // turns about the vertical
    engine::Ref<engine::SceneObject> gunTurret;  // points straight at the helicopter
    float shootableDistance = 0;                 // the level sets it; with 0 the gun never turns

    void start() override;
    void update() override;
};

}  // namespace game
