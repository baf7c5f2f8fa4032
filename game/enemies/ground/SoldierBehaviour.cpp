/*
 * Runs each soldier as a small state machine. update first tests range and line of sight, then
 * hands the frame to one state step, which names its successor by writing sState and clearing
 * timeFlag. A cleared timeFlag marks a state not yet entered, so the next step spends its frame on
 * entry work, such as resetting the timer or drawing a random value. The states share one timer,
 * which update advances after the step. start must have run first, because it caches the
 * transform, range and layer that update relies on.
 */
#include "game/enemies/ground/SoldierBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animation.h"
#include "game/core/GlobalGameState.h"
#include "game/enemies/ground/EnemyShots.h"

namespace game {

ENGINE_DEFINE_COMPONENT(SoldierBehaviour, t) {
    t.field("player", &SoldierBehaviour::player);
    t.field("bullet", &SoldierBehaviour::bullet);
    t.field("shootPos", &SoldierBehaviour::shootPos);
    t.field("idleTime", &SoldierBehaviour::idleTime);
    t.field("moveTime", &SoldierBehaviour::moveTime);
    t.field("shootTimeRange", &SoldierBehaviour::shootTimeRange);
    t.field("rndRange", &SoldierBehaviour::rndRange);
    t.field("moveSpeed", &SoldierBehaviour::moveSpeed);
    t.field("moveable", &SoldierBehaviour::moveable);
}

void SoldierBehaviour::start() {
    myTransform = &transform();
    sState = SoliderState::SHOOT;
    if (!player) player = scene().find("Player");
    // Copied once, so a later change of the shared range does not reach a soldier that has already
    // started.
    shootableDistance = GlobalGameState::S_SOLDIERRANGE;
    vehicle_ = &enemyshots::owningVehicle(object());
    walk_ = object().getComponentInChildren<engine::Animation>();
    playerLayer_ = engine::Layers::find("Player");
}

void SoldierBehaviour::update() {
    if (!player || !myTransform || !shootPos) return;
    const engine::Vec3 heli = player->transform().position();
    if (engine::math::distance(myTransform->position(), heli) > shootableDistance) return;
    const engine::Vec3 muzzle = shootPos->transform().position();
    engine::RaycastHit hit;
    // A ray that hits nothing counts as a clear view; only a hit on an object of another layer
    // blocks it.
    if (engine::Physics::raycast(muzzle, heli - muzzle, hit, shootableDistance) && hit.object &&
        hit.object->layer() != playerLayer_)
        return;  // out of view: frozen, timers stopped

    const float dt = engine::Time::deltaTime();
    switch (sState) {
        case SoliderState::SHOOT:
            shootState(dt);
            break;
        case SoliderState::MOVE:
            moveState(dt);
            break;
        case SoliderState::IDLE:
            idleState();
            break;
    }
    timeCounter += dt;  // also in an entry frame, after the entry step reset it
}

void SoldierBehaviour::shootState(float dt) {
    if (!timeFlag) {
        shootTime = engine::Random::range(1.0f, shootTimeRange);
        timeCounter = 0;
        timeFlag = true;
        return;
    }
    const engine::Vec3 offset = player->transform().position() - myTransform->position();
    const engine::Quat target =
        engine::math::lookRotation(engine::Vec3(offset.x, 0, offset.z), myTransform->up());
    // Turns by a share of the remaining angle: at 0.02 s a frame that is 0.16 of it, so the turn
    // starts fast and eases out.
    myTransform->setRotation(engine::math::slerp(myTransform->rotation(), target, kTurnRate * dt));
    // The shot waits for the timer alone, not for the turn to finish; Shoot works out its own
    // direction.
    if (timeCounter > shootTime) {
        Shoot();
        sState = moveable ? SoliderState::MOVE : SoliderState::IDLE;
        timeFlag = false;
    }
}

void SoldierBehaviour::moveState(float dt) {
    if (!timeFlag) {
        timeFlag = true;
        timeCounter = 0;
        // Staying between 20 and 340 degrees keeps the new heading at least 20 degrees off the old
        // one, to either side.
        turnAbout(static_cast<float>(engine::Random::range(20, 340)));
        return;
    }
    if (timeCounter > moveTime) {
        sState = SoliderState::IDLE;
        timeFlag = false;
        return;
    }
    const engine::Vec3 muzzle = shootPos->transform().position();
    const engine::Vec3 towardHeli = engine::math::normalized(player->transform().position() - muzzle);
    if (engine::Physics::raycast(muzzle, towardHeli, dt * moveSpeed)) {
        // The frame goes into turning without a step, yet still counts toward moveTime, so a
        // blocked soldier cannot stay in this state for good.
        turnAbout(static_cast<float>(engine::Random::range(100, 260)));
        return;
    }
    if (walk_ && !walk_->isPlaying()) walk_->play();
    myTransform->setPosition(myTransform->position() + myTransform->forward() * (dt * moveSpeed));
}

void SoldierBehaviour::idleState() {
    if (!timeFlag) {
        timeFlag = true;
        timeCounter = 0;
        return;
    }
    if (timeCounter > idleTime) {
        sState = SoliderState::SHOOT;
        timeFlag = false;
    }
}

void SoldierBehaviour::turnAbout(float degrees) {
    // Multiplying on the right turns the soldier about its own up axis, whatever its tilt.
    myTransform->setRotation(myTransform->rotation() * engine::math::angleAxis(degrees, engine::math::kUp));
}

void SoldierBehaviour::Shoot() {
    if (!vehicle_) return;
    // Aimed from the soldier's own origin, fired from the muzzle.
    const engine::Vec3 aim =
        player->transform().position() - myTransform->position() + enemyshots::scatter(rndRange);
    enemyshots::fire(scene(), bullet, shootPos->transform().position(),
                     engine::math::lookRotation(aim, engine::math::kUp), *vehicle_);
}

}  // namespace game
