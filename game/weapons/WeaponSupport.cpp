/*
 * Walks object hierarchies, stamps the shooter on a projectile's components and starts one-shot
 * sounds, quietly skipping a component or clip that is absent.
 */
#include "game/weapons/WeaponSupport.h"

#include "engine/audio/AudioSource.h"
#include "game/damage/Damage.h"
#include "game/weapons/WeaponBase.h"

namespace game::weapons {

engine::SceneObject& rootOf(engine::SceneObject& o) {
    engine::SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

void setOwner(engine::SceneObject& projectile, const engine::Ref<engine::SceneObject>& owner) {
    if (auto* d = projectile.getComponent<Damage>()) d->Owner = owner;
    // A projectile may carry several movers, so the owner goes to each of them; having none is
    // fine.
    for (auto* w : projectile.getComponents<WeaponBase>()) w->Owner = owner;
}

void playOnce(engine::SceneObject& o, const engine::ClipPtr& clip) {
    if (!clip) return;
    auto* audio = o.getComponent<engine::AudioSource>();
    if (!audio) return;
    audio->loop = false;
    audio->PlayOneShot(clip);
}

}  // namespace game::weapons
