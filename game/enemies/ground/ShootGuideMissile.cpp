/*
 * Launches missiles from shootPos at a fixed interval on the game clock, as long as shootable is
 * set. No range or line of sight is tested here.
 */
#include "game/enemies/ground/ShootGuideMissile.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/enemies/ground/EnemyShots.h"

namespace game {

ENGINE_DEFINE_COMPONENT(ShootGuideMissile, t) {
    t.field("shootPos", &ShootGuideMissile::shootPos);
    t.field("missile", &ShootGuideMissile::missile);
    t.field("shootable", &ShootGuideMissile::shootable);
    t.field("shootInterval", &ShootGuideMissile::shootInterval);
}

void ShootGuideMissile::update() {
    // While time stands nothing is launched, not even a launch that fell due just before.
    if (!shootable || !shootPos || engine::Time::timeScale() == 0) return;
    const float now = engine::Time::time();
    // The wait must be strictly longer than shootInterval.
    if (now - lastShootTime <= shootInterval) return;
    const engine::Transform& from = shootPos->transform();
    enemyshots::fire(scene(), missile, from.position(), from.rotation(), enemyshots::owningVehicle(object()));
    // The clock restarts even when fire() returned null, so an empty template is tried once per
    // interval, not every frame.
    lastShootTime = now;
}

}  // namespace game
