#pragma once
// The weapons of an enemy jet: a list of launchers and the index of the one in use. The jet's pilot
// picks an index and fires it; each launcher applies its own rate of fire.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace game {

class WeaponLauncher;

class WeaponController : public engine::Component {
    ENGINE_COMPONENT(WeaponController)
  public:
    // Filled from the launchers below this object at creation when left empty.
    std::vector<engine::Ref<WeaponLauncher>> WeaponLists;
    int WeaponIndex = 0;

    int count() const { return static_cast<int>(WeaponLists.size()); }
    // The launcher at `index`, or null when out of range or gone.
    WeaponLauncher* weapon(int index) const;
    WeaponLauncher* currentWeapon() const { return weapon(WeaponIndex); }
    // Fires the launcher at `index` (nothing when there is none).
    void LaunchWeapon(int index);
    // Fires the launcher in use.
    void LaunchWeapon() { LaunchWeapon(WeaponIndex); }
    // Selects the next launcher, wrapping round.
    void SwitchWeapon();

    void awake() override;
};

}  // namespace game
