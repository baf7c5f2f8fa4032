#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) {}

}  // namespace engine
