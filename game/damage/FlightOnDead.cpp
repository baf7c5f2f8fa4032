/*
 * Routes the "OnDead" message to a virtual method, so a subclass override receives it.
 */
#include "game/damage/FlightOnDead.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(FlightOnDead, t) {
    t.message("OnDead", &FlightOnDead::OnDead);
}

void FlightOnDead::OnDead(engine::SceneObject*) {}

}  // namespace game
