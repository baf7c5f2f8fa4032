#include "game/damage/waterparticletime.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"

namespace game {

ENGINE_DEFINE_COMPONENT(waterparticletime, t) {}

void waterparticletime::update() {
    scene().destroy(&object(), 1.0f);  // the soonest removal stands: asking again changes nothing
}

}  // namespace game
