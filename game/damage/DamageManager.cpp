/*
 * Turns hits on an aircraft into lost hit points and, once they run out, into its death.
 * ApplyDamage shows the hit, lowers HP, updates smoke, bar and sound, then picks what replaces the
 * aircraft and calls Dead to leave the wreck and request removal. Deed closes the death path, so
 * the enemy count drops once however many hits follow. The codec at the top loads and saves the
 * paticle entries these steps draw on.
 */
#include "game/damage/DamageManager.h"

#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionEvents.h"
#include "game/damage/DamageRules.h"
#include "game/damage/enemyHealthBar.h"

namespace engine {

void FieldCodec<game::EffectEntry>::read(game::EffectEntry& out, const nlohmann::json& j, FieldContext& ctx) {
    // A lone entry has no stable place to resolve an object path into: templates only.
    out = {};
    // The entry has been cleared by now, so null and rejected input both leave it empty rather
    // than holding an earlier value.
    if (j.is_null()) return;
    if (j.is_string() && ctx.templateExists(j.get<std::string>())) {
        out.templ.name = j.get<std::string>();
        return;
    }
    ctx.error("expected a template name");
}

void FieldCodec<game::EffectEntry>::readAt(std::vector<game::EffectEntry>& vec, std::size_t i,
                                           const nlohmann::json& j, FieldContext& ctx) {
    // The entry must already exist in the vector, since bind is handed the address of its object
    // field; that is the lasting place the single-entry read lacks.
    game::EffectEntry& e = vec[i];
    e = {};
    if (j.is_null()) return;
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (ctx.templateExists(name))
            e.templ.name = name;
        else
            FieldCodec<Ref<SceneObject>>::bind(&e.object, j, ctx);
        return;
    }
    // An object with further keys beside "object" is not accepted and falls through to the error.
    if (j.is_object() && j.size() == 1 && j.contains("object")) {
        FieldCodec<Ref<SceneObject>>::bind(&e.object, j["object"], ctx);
        return;
    }
    ctx.error("expected a template name, an object path or {\"object\": path}");
}

nlohmann::json FieldCodec<game::EffectEntry>::write(const game::EffectEntry& v) {
    if (!v.templ.empty()) return v.templ.name;
    // Written in the explicit form because a bare path that matches a template's name would be
    // read back as that template.
    if (v.object) return nlohmann::json{{"object", v.object->path()}};
    return nullptr;
}

}  // namespace engine

namespace game {

using engine::SceneObject;

namespace {
// The one wreck that is placed above the aircraft rather than at it.
constexpr const char* kRaisedWreck = "f16a_Dead_off";
constexpr float kRaisedWreckHeight = 2.0f;
constexpr float kHitEffectLifetime = 2.0f;
}  // namespace

ENGINE_DEFINE_COMPONENT(DamageManager, t) {
    t.field("HitSound", &DamageManager::HitSound);
    t.field("Effect", &DamageManager::Effect);
    t.field("HP", &DamageManager::HP);
    t.field("paticle", &DamageManager::paticle);
    t.field("Deed", &DamageManager::Deed);
}

void DamageManager::start() {
    // The bar has set itself up in its first creation callback; it now learns the real hit points.
    if (auto* bar = object().getComponent<enemyHealthBar>()) bar->InitHealth(static_cast<float>(HP));
}

SceneObject* DamageManager::spawn(const EffectEntry& entry, const char* role) {
    if (entry.templ.empty()) {
        if (entry.object)
            engine::Log::error(object().path() + ": DamageManager.paticle " + role + " must name a template");
        return nullptr;
    }
    // The identity rotation keeps splashes and hit effects upright, whatever the attitude of the
    // aircraft.
    return scene().instantiate(entry.templ.name, transform().position(), engine::Quat(1, 0, 0, 0));
}

// Example with HP 100: a hit of 45 leaves 55, which starts the smoke; a further 60 leaves -5,
// which the bar shows as 0, and the aircraft dies.
void DamageManager::ApplyDamage(int damage, SceneObject& killer) {
    // paticle is level data; without a hit effect the data is broken and the hit is refused.
    if (paticle.size() < static_cast<std::size_t>(kEntries) || paticle[kHitEffect].empty()) {
        engine::Log::error(object().path() + ": DamageManager.paticle needs " + std::to_string(kEntries) +
                           " entries with a hit effect at index " + std::to_string(kHitEffect));
        return;
    }
    // An entry that holds an object passes the check above, but spawn logs it and returns null;
    // the hit still counts, only without its effect.
    if (SceneObject* fx = spawn(paticle[kHitEffect], "hit effect")) scene().destroy(fx, kHitEffectLifetime);

    HP -= damage;

    // Exactly 60 does not smoke yet. Only an object entry works here, as the emitter belongs to
    // the aircraft; later hits merely set emit again.
    if (HP < kSmokeBelow && paticle[kSmoke].object) {
        SceneObject& smoke = *paticle[kSmoke].object;
        auto* emitter = smoke.getComponent<engine::ParticleEmitter>();
        if (!emitter) emitter = smoke.getComponentInChildren<engine::ParticleEmitter>(true);
        if (emitter) emitter->emit = true;
    }

    if (auto* bar = object().getComponent<enemyHealthBar>()) bar->RecvHealthVal(static_cast<float>(HP));

    damage::playRandomClipAt(HitSound, transform().position());

    // The aircraft can be hit again before it is gone, for instance by a second collider in the
    // same blast. Such a hit still lowers HP but must not repeat the death.
    if (HP > 0 || Deed) return;

    if (killer.compareTag("water")) {
        spawn(paticle[kSplash], "splash");
        // Clearing the name makes Dead skip the wreck, so the splash stands in for it. This has to
        // happen before Dead runs.
        Effect.name.clear();
    } else if (killer.compareTag("Terrain")) {
        spawn(paticle[kGroundImpact], "ground impact");
        Effect.name.clear();
    }
    Dead();
    Deed = true;
    --Level_Manager::enemyCount;
    // This component is handed on after Dead has requested its removal, so the removal must not
    // take effect within that call.
    mission::MissionEvents::enemyKilled(*this);
}

// Leaves the wreck, if Effect still names one, and requests removal. It does no counting; that
// stays with ApplyDamage, its caller.
void DamageManager::Dead() {
    if (!Effect.empty()) {
        engine::Vec3 at = transform().position();
        if (Effect.name == kRaisedWreck) at += engine::math::kUp * kRaisedWreckHeight;
        if (SceneObject* wreck = scene().instantiate(Effect.name, at, transform().rotation())) {
            auto* mine = object().getComponent<engine::RigidBody>();
            auto* its = wreck->getComponent<engine::RigidBody>();
            // The wreck carries on at the aircraft's speed instead of starting from rest, provided
            // both have a rigid body.
            if (mine && its) its->setVelocity(mine->velocity());
        }
    }
    scene().destroy(&object());
}

}  // namespace game
