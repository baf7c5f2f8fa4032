#pragma once
// The engine's component classes that scene files may name.

namespace engine {

// Adds every engine component class to TypeRegistry::instance(). Called once at start-up (and by tests).
void registerEngineComponents();

}  // namespace engine
