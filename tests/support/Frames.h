#pragma once
// Stepping an engine through frames of one length.
#include "engine/core/Engine.h"

namespace rotor_test {

inline void stepFrames(engine::Engine& engine, int n, float dt = 1 / 60.f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
}

}  // namespace rotor_test
