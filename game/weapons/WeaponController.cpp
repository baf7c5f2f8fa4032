/*
 * Keeps the launcher list and passes a fire request to one entry's Shoot. Lookups go through
 * weapon, whose null result turns a bad index into no shot.
 */
#include "game/weapons/WeaponController.h"

#include "engine/core/Fields.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

ENGINE_DEFINE_COMPONENT(WeaponController, t) {
    t.field("WeaponLists", &WeaponController::WeaponLists);
    t.field("WeaponIndex", &WeaponController::WeaponIndex);
}

void WeaponController::awake() {
    // A list that already has entries is kept as it is.
    if (!WeaponLists.empty()) return;
    for (WeaponLauncher* w : object().getComponentsInChildren<WeaponLauncher>(true))
        WeaponLists.emplace_back(w);
}

WeaponLauncher* WeaponController::weapon(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return WeaponLists[static_cast<std::size_t>(index)].get();
}

void WeaponController::LaunchWeapon(int index) {
    if (WeaponLauncher* w = weapon(index)) w->Shoot();
}

void WeaponController::SwitchWeapon() {
    // With 3 launchers the index runs 0, 1, 2, 0; an empty list gives 0 and avoids a modulo by
    // zero.
    WeaponIndex = count() > 0 ? (WeaponIndex + 1) % count() : 0;
}

}  // namespace game
