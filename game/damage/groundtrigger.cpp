/*
 * Turns enter and exit events into writes to one static flag, without counting the objects inside.
 */
#include "game/damage/groundtrigger.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(groundtrigger, t) {}

void groundtrigger::onTriggerEnter(engine::SceneObject&) {
    triggered = 1;
}

void groundtrigger::onTriggerExit(engine::SceneObject&) {
    triggered = 0;
}

}  // namespace game
