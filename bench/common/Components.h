#pragma once
// Every benchmark builds its scenes from the engine's and the game's component types: registered once
// per process, before the first scene is made.
#include "engine/io/EngineTypes.h"
#include "game/GameTypes.h"

namespace bench {

inline void registerComponentsOnce() {
    static const bool registered = [] {
        engine::registerEngineComponents();
        game::registerGameComponents();
        return true;
    }();
    (void)registered;
}

}  // namespace bench
