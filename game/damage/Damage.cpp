/*
 * Carries a projectile from its launch to its removal. A contact, the fizzle timer or a message
 * leads to one of three exits, Active, Fizzle or waterImpact, and each sets spent_ first so that
 * later contacts find the projectile closed. Damage goes through dealDamage, called with the
 * struck object on a direct hit and for each living collider in range in a blast. Its return value
 * tells the blast what to push.
 */
#include "game/damage/Damage.h"

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/DamageControl.h"
#include "game/damage/DamageManager.h"
#include "game/damage/DamageRules.h"

namespace game {

using engine::SceneObject;

namespace {

// A projectile lives at most this long after its first frame step.
constexpr float kMaxLifetime = 5.0f;
// Explosions lift what they push: the push is worked out from a centre this far below the real one.
constexpr float kUpwardsModifier = 3.0f;

// Takes the result of getComponent as it is, so a null body is an ordinary case: an object without
// a rigid body is damaged but not pushed.
void pushFromExplosion(engine::RigidBody* body, float force, const engine::Vec3& centre, float radius) {
    if (body && !body->isKinematic) body->addExplosionForce(force, centre, radius, kUpwardsModifier);
}

}  // namespace

ENGINE_DEFINE_COMPONENT(Damage, t) {
    t.field("Effect", &Damage::Effect);
    t.field("EffectWater", &Damage::EffectWater);
    t.field("LifeTimeEffect", &Damage::LifeTimeEffect);
    t.field("Owner", &Damage::Owner);
    t.field("DamageAmount", &Damage::DamageAmount);
    t.field("Explosive", &Damage::Explosive);
    t.field("ExplosionRadius", &Damage::ExplosionRadius, {0, 10000});
    t.field("ExplosionForce", &Damage::ExplosionForce, {-100000, 100000});
    t.field("HitOnContact", &Damage::HitOnContact);
    t.field("TimeActive", &Damage::TimeActive);
    t.field("RandomTimeActive", &Damage::RandomTimeActive);
    t.message("Active", &Damage::Active);
    t.message("Fizzle", &Damage::Fizzle);
}

void Damage::start() {
    startTime_ = engine::Time::time();
    // The drawn time replaces the field, so update compares against one fixed value: 4 becomes
    // something from 2 to 4. Zero stays zero, which keeps the timer off.
    if (RandomTimeActive) TimeActive = engine::Random::range(TimeActive * 0.5f, TimeActive);
    // The projectile is born inside (or next to) whatever fired it.
    if (Owner) {
        const auto mine = object().getComponentsInChildren<engine::Collider>(true);
        const auto theirs = Owner->getComponentsInChildren<engine::Collider>(true);
        // Collisions are ignored pair by pair, so every combination is needed: two colliders here
        // and three on the owner make six calls.
        for (auto* a : mine)
            for (auto* b : theirs) engine::Physics::ignoreCollision(a, b);
    }
}

void Damage::update() {
    scene().destroy(&object(), kMaxLifetime);  // the soonest removal stands: asking again changes nothing
    // A TimeActive above kMaxLifetime is never reached: with 8, the removal requested above comes
    // at about 5 seconds, without the effect that Fizzle would show.
    if (TimeActive > 0 && engine::Time::time() - startTime_ >= TimeActive) Fizzle();
}

bool Damage::spent() const {
    return spent_ || scene().isPendingDestroy(&object());
}

void Damage::onCollisionEnter(const engine::Collision& c) {
    if (!HitOnContact || spent()) return;
    SceneObject* struck = damage::struckObject(c);
    if (!struck || !struck->alive()) return;
    // What fired it is never struck by it, even where the physics still reports a touch.
    if (Owner && Owner->isAncestorOf(*struck)) return;
    // Water is tested before the tag comparisons and leaves through its own exit, so a direct hit
    // on it never reaches dealDamage.
    if (struck->compareTag("water")) {
        waterImpact();
        return;
    }
    if (struck->compareTag("Particle")) return;
    // Shots that share a tag pass over each other's contact instead of setting one another off.
    if (struck->tag() == object().tag()) return;
    const bool player = struck->compareTag("Player");
    // An explosive shot deals nothing here because Active runs the blast, which finds the struck
    // collider itself; dealing damage in both places would hurt the target twice.
    if (!Explosive && !player) dealDamage(*struck);
    if (player)
        Fizzle();  // the helicopter's own hit handling takes it
    else
        Active();
}

void Damage::spawnEffect(const engine::TemplateRef& effect) {
    if (effect.empty()) return;
    if (SceneObject* fx = scene().instantiate(effect.name, transform().position(), transform().rotation()))
        scene().destroy(fx, LifeTimeEffect);
}

void Damage::Active() {
    // Messages can call this as well as a contact, so the test from onCollisionEnter is repeated
    // here.
    if (!object().alive() || spent()) return;
    // Set before the blast, so that anything the damage sets off finds this projectile already
    // spent if it calls back.
    spent_ = true;
    spawnEffect(Effect);
    if (Explosive) explosionDamage();
    scene().destroy(&object());
}

void Damage::Fizzle() {
    if (!object().alive() || spent()) return;
    spent_ = true;
    spawnEffect(Effect);
    scene().destroy(&object());
}

// Does not test spent() itself: the caller, onCollisionEnter, has to have done so.
void Damage::waterImpact() {
    spent_ = true;
    if (!Effect.empty()) spawnEffect(EffectWater);
    if (Explosive) explosionDamage();
    scene().destroy(&object());
}

void Damage::countHit(const SceneObject& receiver) {
    // One shot counts at most once, even when its blast damages several enemies.
    if (!shotOf || hitCounted_) return;
    const auto kind = mission::livingKindOf(receiver);
    // Returning before hitCounted_ is set lets a later receiver in the same blast still count,
    // when this one is of no counted kind.
    if (!kind) return;
    hitCounted_ = true;
    mission::MissionEvents::shotHit(*shotOf, *kind, transform().position());
}

SceneObject* Damage::dealDamage(SceneObject& struck) {
    if (damage::isHullName(struck.name())) {
        SceneObject* parent = struck.parent();
        if (!parent) return nullptr;
        if (auto* dc = parent->getComponent<DamageControl>()) {
            // Counted before the damage is applied, here and in the branches below: the damage may
            // kill the receiver, and only a living one counts.
            countHit(*parent);
            dc->ApplyDamage(DamageAmount);
        }
        // The parent is returned even when it has no DamageControl, so a blast can still push it.
        return parent;
    }
    if (damage::isAircraftName(struck.name())) {
        if (auto* dm = struck.getComponent<DamageManager>()) {
            countHit(struck);
            dm->ApplyDamage(DamageAmount, object());
        }
        // Null keeps a blast from pushing aircraft, with or without a DamageManager.
        return nullptr;
    }
    if (auto* dc = struck.getComponent<DamageControl>()) {
        countHit(struck);
        dc->ApplyDamage(DamageAmount);
    }
    return &struck;
}

void Damage::explosionDamage() {
    const engine::Vec3 centre = transform().position();
    // Held as Refs because damage dealt early in the loop can remove objects whose colliders come
    // later; the loop below skips those that are gone.
    std::vector<engine::Ref<engine::Collider>> found;
    for (engine::Collider* c : engine::Physics::overlapSphere(centre, ExplosionRadius, engine::kAllLayers))
        found.emplace_back(c);
    // Every collider in range counts once: an aircraft with two colliders in range is hit twice.
    for (const auto& ref : found) {
        engine::Collider* c = ref.get();
        if (!c || !c->object().alive()) continue;
        // The full DamageAmount applies anywhere inside the radius: with a radius of 20, a target
        // 1 unit away and one 19 units away lose the same.
        if (SceneObject* pushed = dealDamage(c->object()))
            pushFromExplosion(pushed->getComponent<engine::RigidBody>(), ExplosionForce, centre,
                              ExplosionRadius);
    }
}

}  // namespace game
