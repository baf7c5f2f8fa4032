/*
 * Does all its work once, in start(): it collects the colliders within Radius of its own position,
 * plays one sound there, then pushes the bodies it found.
 */
#include "game/damage/Explosion.h"

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/DamageRules.h"

namespace game {

namespace {
constexpr float kUpwardsModifier = 3.0f;
}

ENGINE_DEFINE_COMPONENT(Explosion, t) {
    t.field("Force", &Explosion::Force, {-100000, 100000});
    t.field("Radius", &Explosion::Radius, {0, 10000});
    t.field("Sounds", &Explosion::Sounds);
}

void Explosion::start() {
    const engine::Vec3 centre = transform().position();
    std::vector<engine::Ref<engine::Collider>> found;
    for (engine::Collider* c : engine::Physics::overlapSphere(centre, static_cast<float>(Radius)))
        found.emplace_back(c);
    damage::playRandomClipAt(Sounds, centre);
    // A body is pushed once for every collider of its object that was found.
    for (const auto& ref : found) {
        // A held reference can come back null by the time its turn comes, so each one is checked
        // before use.
        engine::Collider* c = ref.get();
        if (!c) continue;
        // Only a body on the collider's own object is looked up; a collider whose object has none
        // gets no push.
        if (auto* body = c->object().getComponent<engine::RigidBody>())
            body->addExplosionForce(static_cast<float>(Force), centre, static_cast<float>(Radius),
                                    kUpwardsModifier);
    }
}

}  // namespace game
