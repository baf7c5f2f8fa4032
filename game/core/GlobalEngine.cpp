/*
 * Registers the component with no bound fields, since its values are static.
 */
#include "game/core/GlobalEngine.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(GlobalEngine, t) {}

}  // namespace game
