#pragma once
// Small helpers shared by the launchers and guns.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game::weapons {

// The top of the object's hierarchy.
engine::SceneObject& rootOf(engine::SceneObject& o);
// Tells a fresh projectile who fired it: its impact component and its movers.
void setOwner(engine::SceneObject& projectile, const engine::Ref<engine::SceneObject>& owner);
// Plays `clip` once if it is set and the object has an audio source (whose looping is switched off).
void playOnce(engine::SceneObject& o, const engine::ClipPtr& clip);

}  // namespace game::weapons
