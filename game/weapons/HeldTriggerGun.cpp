/*
 * Turns a held trigger into timed shots: SetTriggerState tries one on the press and fixedUpdate
 * tries again at each fixed step, both through Fire, which decides whether a shot is due.
 */
#include "game/weapons/HeldTriggerGun.h"

#include "engine/core/Time.h"
#include "game/weapons/WeaponSupport.h"

namespace game {

void HeldTriggerGun::SetTriggerState(bool fire) {
    if (fire == isFireing) return;
    isFireing = fire;
    if (fire) Fire();
}

void HeldTriggerGun::fixedUpdate() {
    if (isFireing) Fire();
}

void HeldTriggerGun::Fire() {
    const float now = engine::Time::time();
    if (now - lastShotTime < shotInterval) return;
    // Stamped before the magazine check, so an empty gun plays emptySound once per shotInterval,
    // not at every fixed step.
    lastShotTime = now;
    if (!unlimitedAmmo) {
        if (bulletCount < 1) {
            weapons::playOnce(object(), emptySound);
            return;
        }
        bulletCount -= 1;
    }
    launch();
    weapons::playOnce(object(), shotSound);
}

void HeldTriggerGun::Reload() {
    bulletCount = bulletCapacity;
    weapons::playOnce(object(), reloadSound);
}

}  // namespace game
