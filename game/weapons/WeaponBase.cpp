/*
 * Registers the settings common to launchers and movers; WeaponLauncher and MoverBullet pull them
 * in through t.inherit, so a field added here reaches both.
 */
#include "game/weapons/WeaponBase.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(WeaponBase, t) {
    t.field("Owner", &WeaponBase::Owner);
    t.field("Target", &WeaponBase::Target);
    t.field("TargetTag", &WeaponBase::TargetTag);
    t.field("RigidbodyProjectile", &WeaponBase::RigidbodyProjectile);
    t.field("TorqueSpeedAxis", &WeaponBase::TorqueSpeedAxis, {-100000, 100000});
    t.field("TorqueObject", &WeaponBase::TorqueObject);
}

}  // namespace game
