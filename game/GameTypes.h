#pragma once

namespace game {

// Adds every game component class to the engine's type registry.
void registerGameComponents();

}  // namespace game
