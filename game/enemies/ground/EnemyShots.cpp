#include "game/enemies/ground/EnemyShots.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/core/GlobalGameState.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/damage/DamageManager.h"
#include "game/weapons/WeaponBase.h"

namespace game::enemyshots {

engine::SceneObject& owningVehicle(engine::SceneObject& gun) {
    engine::SceneObject* top = &gun;
    for (engine::SceneObject* o = &gun; o; o = o->parent()) {
        if (o->getComponent<DamageControl>() || o->getComponent<DamageManager>()) return *o;
        top = o;
    }
    return *top;
}

float rangeOfKind(int kind, float otherwise) {
    if (kind == 1) return GlobalGameState::S_BOATRANGE;
    if (kind == 0) return GlobalGameState::S_DESTROYRANGE;
    return otherwise;
}

engine::Vec3 scatter(float radius) {
    // Uniform in the ball: draw in the cube around it until a point falls inside.
    for (;;) {
        const engine::Vec3 p(engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f),
                             engine::Random::range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p * radius;
    }
}

engine::SceneObject* fire(engine::Scene& scene, const engine::TemplateRef& shot, const engine::Vec3& position,
                          const engine::Quat& rotation, engine::SceneObject& owner) {
    if (shot.empty()) return nullptr;
    engine::SceneObject* copy = scene.instantiate(shot.name, position, rotation);
    if (!copy) return nullptr;
    // Both learn it before their start step, where the impact component stops the two from colliding.
    if (auto* impact = copy->getComponent<Damage>()) impact->Owner = &owner;
    if (auto* mover = copy->getComponent<WeaponBase>()) mover->Owner = &owner;
    return copy;
}

}  // namespace game::enemyshots
