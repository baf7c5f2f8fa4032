#pragma once
// What every enemy gun shares: which object a shot belongs to, and launching a shot that knows it, so
// that a shot never strikes the vehicle that fired it.
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game::enemyshots {

// The vehicle a gun on `gun` belongs to: the nearest object at or above it that takes damage (a
// DamageControl or a DamageManager), else the top of its hierarchy.
engine::SceneObject& owningVehicle(engine::SceneObject& gun);
// The firing range of a gun or turret of vessel class `kind`: 0 the destroyer range, 1 the boat range;
// any other class keeps `otherwise`.
float rangeOfKind(int kind, float otherwise);
// A random point inside a ball of `radius` around the origin: the scatter added to an aim.
engine::Vec3 scatter(float radius);
// Copies `shot` at `position` facing `rotation` and makes `owner` its owner; null when the template is
// empty or cannot be copied.
engine::SceneObject* fire(engine::Scene& scene, const engine::TemplateRef& shot, const engine::Vec3& position,
                          const engine::Quat& rotation, engine::SceneObject& owner);

}  // namespace game::enemyshots
