/*
 * Copies the target's position outright each frame and then adds a little yaw, so the rotation
 * builds up over time while the position carries nothing over.
 */
#include "game/enemies/ground/FollowTargetPatrol.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

ENGINE_DEFINE_COMPONENT(FollowTargetPatrol, t) {
    t.field("player", &FollowTargetPatrol::player);
    t.field("rotateSpeed", &FollowTargetPatrol::rotateSpeed);
}

void FollowTargetPatrol::start() {
    if (!player) player = scene().find("Player");
}

void FollowTargetPatrol::update() {
    if (!player) return;
    engine::Transform& me = transform();
    me.setPosition(player->transform().position());
    // At rotateSpeed 1, a frame of 0.02 s adds 0.02 degrees.
    me.rotate(engine::Vec3(0, engine::Time::deltaTime() * rotateSpeed, 0));
}

}  // namespace game
