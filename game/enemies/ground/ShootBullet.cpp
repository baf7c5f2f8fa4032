#include "game/enemies/ground/ShootBullet.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/enemies/ground/EnemyShots.h"

namespace game {

namespace {

// Shots go for a point this far above the helicopter's origin.
constexpr float kAimAbove = 2.0f;

}  // namespace

ENGINE_DEFINE_COMPONENT(ShootBullet, t) {
    t.field("player", &ShootBullet::player);
    t.field("bullet", &ShootBullet::bullet);
    t.field("rndRange", &ShootBullet::rndRange);
    t.field("shootInterval", &ShootBullet::shootInterval);
    t.field("shootDuringTime", &ShootBullet::shootDuringTime);
    t.field("shootRestTime", &ShootBullet::shootRestTime);
    t.field("kind", &ShootBullet::kind);
}

void ShootBullet::start() {
    if (!player) player = scene().find("Player");
    myTransform = &transform();
    shootableDistance = enemyshots::rangeOfKind(kind, shootableDistance);
    vehicle_ = &enemyshots::owningVehicle(object());
    playerLayer_ = engine::Layers::find("Player");
}

bool ShootBullet::somethingDue(float now) const {
    if (restFlag) return now - lastRestTime > shootRestTime;
    return now - shootingTime > shootDuringTime || now - lastShootTime > shootInterval;
}

bool ShootBullet::clearView(const engine::Vec3& from, const engine::Vec3& to) const {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, to - from, hit, shootableDistance)) return true;
    return hit.object && hit.object->layer() == playerLayer_;
}

void ShootBullet::update() {
    // While time stands nothing fires and no clock moves on.
    if (!player || !myTransform || engine::Time::timeScale() == 0) return;
    // Range and view only matter in frames where the clock would move on or a shot is due; in the others
    // nothing happens wherever the two are, so neither pose is read and no ray is cast.
    const float now = engine::Time::time();
    if (!somethingDue(now)) return;
    const engine::Vec3 barrel = myTransform->position();
    const engine::Vec3 target = player->transform().position();
    if (engine::math::distance(barrel, target) > shootableDistance || !clearView(barrel, target)) return;

    if (now - lastRestTime > shootRestTime && restFlag) {
        restFlag = false;
        shootingTime = now;  // a burst begins
    } else if (now - shootingTime > shootDuringTime && !restFlag) {
        restFlag = true;
        lastRestTime = now;  // a rest begins
    }
    if (restFlag || now - lastShootTime <= shootInterval) return;

    lastShootTime = now;
    const engine::Vec3 aim = target + engine::Vec3(0, kAimAbove, 0) - barrel + enemyshots::scatter(rndRange);
    if (vehicle_)
        enemyshots::fire(scene(), bullet, barrel, engine::math::lookRotation(aim, engine::math::kUp),
                         *vehicle_);
}

}  // namespace game
