/*
 * Spawns its debris in one go from start(), after playing a sound at its own position. Each piece
 * is placed, given a removal time, scaled and pushed in the same pass of the loop, and no piece is
 * remembered afterwards.
 */
#include "game/damage/ExplosionObject.h"

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/DamageRules.h"

namespace game {

ENGINE_DEFINE_COMPONENT(ExplosionObject, t) {
    t.field("Force", &ExplosionObject::Force, {-100000, 100000});
    t.field("Objcet", &ExplosionObject::Objcet);
    t.field("Num", &ExplosionObject::Num, {0, 100});
    t.field("Scale", &ExplosionObject::Scale, {0, 1000});
    t.field("Sounds", &ExplosionObject::Sounds);
    t.field("LifeTimeObject", &ExplosionObject::LifeTimeObject);
}

void ExplosionObject::start() {
    using engine::Random;
    const engine::Vec3 centre = transform().position();
    damage::playRandomClipAt(Sounds, centre);
    // Checked after the sound, so an effect without a template or with a zero count is still
    // heard.
    if (Objcet.empty() || Num <= 0) return;
    for (int i = 0; i < Num; ++i) {
        // Up to a unit sideways, up to almost two units up.
        const engine::Vec3 offset(Random::range(-10, 10) / 10.0f, Random::range(-10, 20) / 10.0f,
                                  Random::range(-10, 10) / 10.0f);
        engine::SceneObject* piece =
            scene().instantiate(Objcet.name, centre + offset, transform().rotation());
        // A failed copy ends the whole loop, since the remaining passes would ask for the same
        // template.
        if (!piece) return;
        // The upper bound is exclusive: a Scale of 20 draws 1 to 19, used for all three axes.
        const int w = Random::range(1, Scale);
        scene().destroy(piece, LifeTimeObject);
        if (Scale >= 1) piece->transform().setLocalScale(engine::Vec3(static_cast<float>(w)));
        if (auto* body = piece->getComponent<engine::RigidBody>())
            body->addForce(engine::Vec3(Random::range(-Force.x, Force.x), Random::range(-Force.y, Force.y),
                                        Random::range(-Force.z, Force.z)));
    }
}

}  // namespace game
