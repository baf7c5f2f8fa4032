// The game's component classes, registered so that scene files can name them.
#include "game/GameTypes.h"

namespace game {

void registerGameComponents() {
    // auto& r = engine::TypeRegistry::instance();
    // r.add(PlayerControl::staticType());  -- one line per class, grouped by folder
}

}  // namespace game
