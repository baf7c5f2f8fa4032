/*
 * Each frame appends a small local turn scaled by the frame time, so a frame of 0.02 s turns the
 * propeller by -10 degrees.
 */
#include "game/enemies/air/DronePropellerRotate.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

ENGINE_DEFINE_COMPONENT(DronePropellerRotate, t) {}

void DronePropellerRotate::update() {
    engine::Transform& t = transform();
    const float degrees = kDegreesPerSecond * engine::Time::deltaTime();
    t.setLocalRotation(t.localRotation() * engine::math::angleAxis(degrees, t.forward()));
}

}  // namespace game
