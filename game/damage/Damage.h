#pragma once
// The impact component of a damaging projectile: who fired it, how much it deals, whether it explodes,
// and the effects it leaves. On contact it damages what it struck (or everything near it when it is
// explosive) through the receivers DamageManager (aircraft) and DamageControl (ground and sea enemies).
// A projectile that expires or strikes the player fizzles: effect only, never damage.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "game/core/MissionEvents.h"

namespace engine {
class SceneObject;
}

namespace game {

class Damage : public engine::Component {
    ENGINE_COMPONENT(Damage)
  public:
    engine::TemplateRef Effect;              // hit effect
    engine::TemplateRef EffectWater;         // shown instead when striking water (only if Effect is set)
    float LifeTimeEffect = 3;                // seconds an effect copy stays
    engine::Ref<engine::SceneObject> Owner;  // the object that fired it; the two never collide
    int DamageAmount = 1;
    bool Explosive = false;
    float ExplosionRadius = 20;
    float ExplosionForce = 1000;
    bool HitOnContact = true;       // reacts to collisions
    float TimeActive = 0;           // seconds before it fizzles; 0: never
    bool RandomTimeActive = false;  // fizzle somewhere between half of TimeActive and all of it

    // Set by the helicopter's launchers on the shots they fire: the weapon, for the mission's hit count.
    std::optional<mission::Weapon> shotOf;

    // Detonation: the hit effect, explosion damage when explosive, then the projectile is removed.
    void Active();
    // Fizzle: the hit effect and removal, never any damage.
    void Fizzle();

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;

  private:
    void spawnEffect(const engine::TemplateRef& effect);
    void waterImpact();
    // Deals DamageAmount to the receiver the struck object stands for. Returns the object an explosion
    // pushes: the hull's parent, the object itself, or null for an aircraft or a hull without a parent.
    engine::SceneObject* dealDamage(engine::SceneObject& struck);
    void explosionDamage();
    // Counts a shot of the helicopter as a hit, once, when what it damages is a living counted enemy.
    void countHit(const engine::SceneObject& receiver);
    // Once it has detonated, fizzled or hit water it is on its way out and does nothing more.
    bool spent() const;

    float startTime_ = 0;
    bool spent_ = false;
    bool hitCounted_ = false;
};

}  // namespace game
