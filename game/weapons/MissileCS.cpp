/*
 * Supplies the launch step of HeldTriggerGun and registers the gun settings it inherits beside its
 * own template. The base keeps the timing and the magazine, and calls launch only once a shot is
 * due and a round, if needed, has been taken.
 */
#include "game/weapons/MissileCS.h"

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"

namespace game {

ENGINE_DEFINE_COMPONENT(MissileCS, t) {
    t.field("missileObj", &MissileCS::missileObj);
    t.field("bulletpos", &MissileCS::bulletpos);
    t.field("shotInterval", &MissileCS::shotInterval);
    t.field("unlimitedAmmo", &MissileCS::unlimitedAmmo);
    t.field("bulletCapacity", &MissileCS::bulletCapacity);
    t.field("bulletCount", &MissileCS::bulletCount);
    t.field("shotSound", &MissileCS::shotSound);
    t.field("emptySound", &MissileCS::emptySound);
    t.field("reloadSound", &MissileCS::reloadSound);
    t.message("SetTriggerState", &MissileCS::SetTriggerState);
    t.message("Reload", &MissileCS::Reload);
}

void MissileCS::launch() {
    if (missileObj.empty()) return;
    // The pair costs one round, not two. A list of one muzzle gives one missile, and a null entry
    // is passed over.
    for (std::size_t k = 0; k < 2 && k < bulletpos.size(); ++k)
        if (engine::SceneObject* muzzle = bulletpos[k].get())
            scene().instantiate(missileObj.name, muzzle->transform().position(), transform().rotation());
}

}  // namespace game
