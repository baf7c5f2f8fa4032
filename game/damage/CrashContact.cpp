/*
 * A collision must pass two tests, a living struck object and a listed tag, before the sound and
 * the damage follow. The DamageManager is sought on this object first and then among its parents,
 * so the sensor may sit on a child part; without one, no damage is dealt.
 */
#include "game/damage/CrashContact.h"

#include <algorithm>

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "game/damage/DamageManager.h"
#include "game/damage/DamageRules.h"

namespace game {

ENGINE_DEFINE_COMPONENT(CrashContact, t) {
    t.field("Tags", &CrashContact::Tags);
    t.field("DamageAmount", &CrashContact::DamageAmount);
    t.field("HitSounds", &CrashContact::HitSounds);
}

void CrashContact::onCollisionEnter(const engine::Collision& c) {
    engine::SceneObject* struck = damage::struckObject(c);
    if (!struck || !struck->alive()) return;
    if (std::find(Tags.begin(), Tags.end(), struck->tag()) == Tags.end()) return;
    damage::playRandomClipAt(HitSounds, transform().position());
    auto* dm = object().getComponent<DamageManager>();
    if (!dm) dm = object().getComponentInParent<DamageManager>();
    if (dm) dm->ApplyDamage(DamageAmount, *struck);
}

}  // namespace game
