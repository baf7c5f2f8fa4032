#pragma once
// The damage contract's shared rules: which receiver a struck collider's object stands for, and sounds
// played once at a point.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
struct Collision;
}  // namespace engine

namespace game::damage {

// Ship hulls: their parent carries the DamageControl.
bool isHullName(const std::string& name);
// Jets, attack helicopters and drones: they carry a DamageManager.
bool isAircraftName(const std::string& name);

// The object a collision is with: the object of the other body, or the collider's own when it has none.
engine::SceneObject* struckObject(const engine::Collision& c);

// Plays one clip of `clips`, chosen uniformly, once at `position` at full volume (nothing when empty).
void playRandomClipAt(const std::vector<engine::ClipPtr>& clips, const engine::Vec3& position);

}  // namespace game::damage
