/*
 * Tests object names against fixed lists, picks the object a collision stands for, and plays a
 * random sound; no state is kept between calls.
 */
#include "game/damage/DamageRules.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game::damage {

bool isHullName(const std::string& name) {
    return name == "Destroyer" || name == "PatrolBoat";
}

bool isAircraftName(const std::string& name) {
    return name == "f16a" || name == "HelicopterEnemy" || name == "Drone" || name == "f16a_off" ||
           name == "f16a_carrier";
}

engine::SceneObject* struckObject(const engine::Collision& c) {
    // A body that is no longer alive is passed over, and the collision's `other` is returned
    // instead.
    if (c.rigidbody && c.rigidbody->alive()) return &c.rigidbody->object();
    return c.other;
}

void playRandomClipAt(const std::vector<engine::ClipPtr>& clips, const engine::Vec3& position) {
    if (clips.empty()) return;
    // The upper bound is exclusive, so three clips give an index of 0, 1 or 2.
    const int i = engine::Random::range(0, static_cast<int>(clips.size()));
    if (auto* device = engine::AudioDevice::current()) device->playClipAtPoint(clips[i], position, 1.0f);
}

}  // namespace game::damage
