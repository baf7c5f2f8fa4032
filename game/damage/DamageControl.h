#pragma once
// Damage relay of a ground or sea enemy (or of the ship that a hull collider belongs to): a damage amount
// becomes the named message "SetDamage" on its own object, answered there by the enemy's destruction
// component.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class DamageControl : public engine::Component {
    ENGINE_COMPONENT(DamageControl)
  public:
    // A "SetDamage" that nothing answers is logged as an error and the damage is lost.
    void ApplyDamage(int damage);
};

}  // namespace game
