/*
 * Turns a turret toward the player while in range. start() settles the target and the range, and
 * update() uses both each frame.
 */
#include "game/enemies/ground/RotateTurret.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/enemies/ground/EnemyShots.h"

namespace game {

ENGINE_DEFINE_COMPONENT(RotateTurret, t) {
    t.field("player", &RotateTurret::player);
    t.field("kind", &RotateTurret::kind);
}

void RotateTurret::start() {
    if (!player) player = scene().find("Player");
    // Any other kind keeps the range of 0, which puts every player at some distance out of reach.
    shootableDistance = enemyshots::rangeOfKind(kind, shootableDistance);
}

void RotateTurret::update() {
    if (!player) return;
    engine::Transform& me = transform();
    const engine::Vec3 offset = player->transform().position() - me.position();
    if (glm::length(offset) > shootableDistance) return;
    const engine::Vec3 flat(offset.x, 0, offset.z);
    const engine::Quat target = engine::math::lookRotation(flat, me.up());
    // A frame of 0.02 s closes 0.16 of the angle.
    me.setRotation(engine::math::slerp(me.rotation(), target, kTurnRate * engine::Time::deltaTime()));
}

}  // namespace game
