/*
 * Reads the player's position once a frame and aims two parts with it: the body gradually, from
 * the level part of the offset, and the barrel at once, from the full position. Either part may be
 * left unset.
 */
#include "game/enemies/ground/AntiAirGunControl.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

ENGINE_DEFINE_COMPONENT(AntiAirGunControl, t) {
    t.field("player", &AntiAirGunControl::player);
    t.field("gunBody", &AntiAirGunControl::gunBody);
    t.field("gunTurret", &AntiAirGunControl::gunTurret);
    t.field("shootableDistance", &AntiAirGunControl::shootableDistance);
}

void AntiAirGunControl::start() {
    if (!player) player = scene().find("Player");
}

void AntiAirGunControl::update() {
    if (!player) return;
    const engine::Transform& me = transform();
    const engine::Vec3 target = player->transform().position();
    const engine::Vec3 deltaPos = target - me.position();
    if (glm::length(deltaPos) > shootableDistance) return;
    if (gunBody) {
        // Dropping the height keeps the body from pitching up toward a high target.
        const engine::Vec3 deltaPos1(deltaPos.x, 0, deltaPos.z);
        const engine::Quat newRot = engine::math::lookRotation(deltaPos1, me.up());
        engine::Transform& body = gunBody->transform();
        // A frame of 0.02 s gives a factor of 0.16.
        body.setRotation(engine::math::slerp(body.rotation(), newRot, kTurnRate * engine::Time::deltaTime()));
    }
    if (gunTurret) gunTurret->transform().lookAt(target, engine::math::kUp);
}

}  // namespace game
