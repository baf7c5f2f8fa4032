/*
 * Fires one shot as up to two bullets, one from each of the first two muzzles, while the trigger
 * and ammunition members come from the base class. Both bullets share one scattered direction,
 * take the shooter's root object as owner and start from its velocity before the push is added.
 */
#include "game/weapons/BulletCS.h"

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/WeaponSupport.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

ENGINE_DEFINE_COMPONENT(BulletCS, t) {
    t.field("bullet", &BulletCS::bullet);
    t.field("bulletpos", &BulletCS::bulletpos);
    t.field("shotInterval", &BulletCS::shotInterval);
    t.field("spread", &BulletCS::spread);
    t.field("forceShoot", &BulletCS::forceShoot, {-100000, 100000});
    t.field("unlimitedAmmo", &BulletCS::unlimitedAmmo);
    t.field("bulletCapacity", &BulletCS::bulletCapacity);
    t.field("bulletCount", &BulletCS::bulletCount);
    t.field("shotSound", &BulletCS::shotSound);
    t.field("emptySound", &BulletCS::emptySound);
    t.field("reloadSound", &BulletCS::reloadSound);
    t.message("SetTriggerState", &BulletCS::SetTriggerState);
    t.message("Reload", &BulletCS::Reload);
}

void BulletCS::launch() {
    if (bullet.empty()) return;
    // Drawn once per shot, so the pair flies parallel. With spread 10 each axis shifts by at most
    // 0.02 against a forward vector of length 1, roughly one degree.
    const Vec3 scatter(engine::Random::range(-spread, spread), engine::Random::range(-spread, spread),
                       engine::Random::range(-spread, spread));
    const Vec3 dir = transform().forward() + scatter * 0.002f;
    SceneObject& root = weapons::rootOf(object());
    const engine::Ref<SceneObject> owner(&root);
    for (std::size_t k = 0; k < 2 && k < bulletpos.size(); ++k) {
        SceneObject* muzzle = bulletpos[k].get();
        // An empty muzzle slot or a failed spawn skips that bullet only; the other is still fired.
        if (!muzzle) continue;
        SceneObject* p =
            scene().instantiate(bullet.name, muzzle->transform().position(), muzzle->transform().rotation());
        if (!p) continue;
        weapons::setOwner(*p, owner);
        p->transform().setRotation(engine::math::lookRotation(dir, p->transform().up()));
        if (auto* body = p->getComponent<engine::RigidBody>()) {
            // The velocity is set before the force is added, so the push comes on top of the
            // shooter's own motion.
            if (auto* rootBody = root.getComponent<engine::RigidBody>())
                body->setVelocity(rootBody->velocity());
            body->addForce(dir * forceShoot);
        }
    }
}

}  // namespace game
