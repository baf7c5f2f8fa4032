#pragma once
// Base of launchers and projectile movers: who fired, what it is after, which tags count as targets,
// and the spin a launcher gives its barrel.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class WeaponBase : public engine::Component {
    ENGINE_COMPONENT(WeaponBase)
  public:
    // The object that fired (a launcher takes its root object when this is empty).
    engine::Ref<engine::SceneObject> Owner;
    // What a launcher has locked or what a missile steers at; may be empty.
    engine::Ref<engine::SceneObject> Target;
    // Objects with one of these tags count as targets.
    std::vector<std::string> TargetTag{"Enemy"};
    // Projectiles take over the owner's velocity when both have rigid bodies.
    bool RigidbodyProjectile = false;
    // Spin (Euler degrees per second) given to TorqueObject at each shot; it then dies away.
    engine::Vec3 TorqueSpeedAxis{0};
    engine::Ref<engine::SceneObject> TorqueObject;
};

}  // namespace game
