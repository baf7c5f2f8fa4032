/*
 * Passes the amount on unchanged; ApplyDamage is itself registered as a message, so it can also be
 * reached by name.
 */
#include "game/damage/DamageControl.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(DamageControl, t) {
    t.message("ApplyDamage", &DamageControl::ApplyDamage);
}

void DamageControl::ApplyDamage(int damage) {
    object().sendMessage("SetDamage", engine::Value(damage), engine::SendMode::RequireReceiver);
}

}  // namespace game
