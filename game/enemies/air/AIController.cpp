#include "game/enemies/air/AIController.h"

#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/enemies/air/AirProbes.h"
#include "game/enemies/air/FlightSystem.h"
#include "game/weapons/WeaponController.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;
using State = AIController::AIState;

namespace {
// The player is always in reach of a jet's pilot: closer than this the flight model is switched on,
// farther than that the jet snaps round to face the player.
constexpr float kWakeDistance = 900;
constexpr float kFaceDistance = 1000;
// Climb trigger: an obstacle within this far ahead, or nothing ahead while lower than kLowHeight.
constexpr float kClimbProbe = 100;
constexpr float kLowHeight = 100;
// Anything but the player this close ahead ends climb mode.
constexpr float kCloseProbe = 3;
// The climb is over above this height.
constexpr float kClimbCeiling = 150;
// Pitch the climb settles at: 20 degrees nose up.
constexpr float kClimbPitch = 340;
// A lock-on needs a draw of 0..99 at least this high (19 % of frames in range).
constexpr int kLockDraw = 81;
// Seconds of a break-away turn: a whole number from 25 to 29.
constexpr int kTurnSecondsMin = 25;
constexpr int kTurnSecondsMax = 29;
// A target that rises or falls by more than this between frames is flying.
constexpr float kFlyingDelta = 0.5f;
}  // namespace

ENGINE_DEFINE_COMPONENT(AIController, t) {
    t.field("attakingflag", &AIController::attakingflag);
    t.field("Target", &AIController::Target);
    t.field("TimeToLock", &AIController::TimeToLock);
    t.field("AttackDirection", &AIController::AttackDirection);
    // Unset (the largest float) locks on at any distance.
    t.field("DistanceLock", &AIController::DistanceLock, {0, std::numeric_limits<float>::max()});
    t.field("DistanceAttack", &AIController::DistanceAttack);
    t.field("FlyDistance", &AIController::FlyDistance);
    t.field("AIstate", &AIController::AIstate);
    t.field("WeaponSelected", &AIController::WeaponSelected);
    t.field("AttackRate", &AIController::AttackRate);
    t.field("Gunfirfalg", &AIController::Gunfirfalg);
}

void AIController::awake() {
    myTransform = &transform();
    flight = object().getComponent<FlightSystem>();
    weapons = object().getComponent<WeaponController>();
}

void AIController::start() {
    timetolockcount = engine::Time::time();
    timestatetemp = 0;
    player = scene().find("Player");
}

void AIController::update() {
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    engine::Transform& me = *myTransform;
    const Vec3 pos = me.position();
    const Vec3 forward = me.forward();
    FlightSystem* fs = flight.get();

    if (player) {
        const Vec3 playerPos = player->transform().position();
        const float d = math::distance(playerPos, pos);
        if (fs && !fs->enabled() && d < kWakeDistance) fs->setEnabled(true);
        if (d > kFaceDistance) me.lookAt(playerPos, math::kUp);
    }

    // Climb trigger: something solid ahead, or clear ahead but low.
    engine::RaycastHit hit;
    const bool ahead = air::probe(object(), pos, forward, kClimbProbe, hit);
    if (ahead) {
        if (!air::isProjectile(*hit.object)) Urofalg = true;
    } else if (pos.y < kLowHeight) {
        Urofalg = true;
    }
    // The nearest thing ahead is also the nearest within the short probe, when it is that close.
    if (fs && ahead && hit.distance <= kCloseProbe && hit.object->name() != "Player") fs->Sangsung = false;

    if (Urofalg) {
        AIstate = State::FlyUP;
        Urofalg = false;
        const Vec3 e = me.eulerAngles();
        SangValuex = e.x;
        SangValuey = e.y;
        SangValuez = e.z;
        if (fs) fs->Sangsung = true;
        Sang360 = false;
    }

    if (attakingflag) {
        if (AIstate == State::Attacking) {
            AIstate = State::Patrol;
            Target = player;
        } else {
            AIstate = State::Attacking;
            if (fs) fs->SpeedUp();
        }
        attakingflag = false;
    }

    if (!fs) return;
    TargetBehaviorCal();

    switch (AIstate) {
        case State::Idle:
            if (math::distance(fs->PositionTarget, pos) <= FlyDistance) {
                AIstate = State::Patrol;
                timestatetemp = now;
            }
            break;
        case State::Patrol:
            if (!player) {
                AIstate = State::TurnPosition;
                break;
            }
            lockOn(now);
            shootTarget(player->transform().position());
            break;
        case State::Attacking:
            if (Target) {
                fs->relx = fs->rely = 0.3f;
                fs->RotationSpeed = 1;
                fs->PositionTarget = Target->transform().position();
                shootTarget(fs->PositionTarget);
            } else {
                AIstate = State::Patrol;
                timestatetemp = now;
            }
            break;
        case State::TurnPosition: {
            fs->relx = fs->rely = 0.5f;
            fs->RotationSpeed = 0.2f;
            const int seconds = engine::Random::range(kTurnSecondsMin, kTurnSecondsMax + 1);
            if (now > timestatetemp + static_cast<float>(seconds)) {
                timestatetemp = now;
                AIstate = State::Attacking;
            }
            if (targetHavior == TargetBehavior::Static) directionTurn.y = 0;
            fs->PositionTarget += forward + directionTurn;
            break;
        }
        case State::FlyUP:
            flyUp(dt);
            break;
    }
}

void AIController::TargetBehaviorCal() {
    if (!Target) return;
    const Vec3 p = Target->transform().position();
    if (p == targetpositionTemp) {
        targetHavior = TargetBehavior::Static;
    } else {
        targetHavior = std::abs(p.y - targetpositionTemp.y) > kFlyingDelta ? TargetBehavior::Flying
                                                                           : TargetBehavior::Moving;
    }
    targetpositionTemp = p;
}

void AIController::lockOn(float now) {
    if (!(now > timetolockcount + TimeToLock)) return;
    if (!(math::distance(player->transform().position(), myTransform->position()) < DistanceLock)) return;
    if (Target) return;
    if (engine::Random::range(0, 100) < kLockDraw) return;
    Target = player;
    flight->FollowTarget = true;
    AIstate = State::Attacking;
    timestatetemp = now;
    const int count = weapons ? weapons->count() : 0;
    WeaponSelected = engine::Random::range(0, count);
}

bool AIController::shootTarget(const Vec3& position) {
    const Vec3 pos = myTransform->position();
    dot = glm::dot(math::normalized(position - pos), myTransform->forward());
    const float d = math::distance(position, pos);
    if (d > DistanceAttack) {
        if (flight) flight->SpeedUp();
        return true;
    }
    if (dot < AttackDirection) return true;
    if (engine::Random::range(0, 100) > AttackRate) {
        Gunfirfalg = true;
        if (weapons) weapons->LaunchWeapon(WeaponSelected);
    } else {
        Gunfirfalg = false;
    }
    if (d < DistanceAttack / 3) {
        turnPosition();
        Gunfirfalg = false;
    }
    return true;
}

void AIController::turnPosition() {
    const auto draw = [](int lo, int hi) { return static_cast<float>(engine::Random::range(lo, hi + 1)); };
    const float a = draw(-2, 0);
    const float b = draw(-2, 1);
    const float c = draw(-2, 0);
    directionTurn = Vec3(a + 0.2f, b + 0.2f, c + 0.2f);
    AIstate = State::TurnPosition;
    timestatetemp = engine::Time::time();
}

void AIController::flyUp(float dt) {
    SangValuez = math::lerp(SangValuez, 0, 0.5f * dt);  // the wings level out
    float x = SangValuex;
    if (x > 0 && x < 90 && !Sang360) {
        // Nose down: bring it up to level, then past it.
        x = math::lerp(x, 0, 2 * dt);
        SangValuex = x;
        if (x > 0 && x < 0.3f) {
            x = 359.9f;
            SangValuex = x;
            Sang360 = true;
        }
    } else if (x > 300 && x <= 360 && !Sang360) {
        Sang360 = true;
    }
    if (Sang360) {
        x = math::lerp(x, kClimbPitch, dt);
        SangValuex = x;
    }
    engine::Transform& me = *myTransform;
    me.setEulerAngles(Vec3(x, me.eulerAngles().y, SangValuez));
    if (me.position().y > kClimbCeiling) {
        AIstate = State::TurnPosition;
        flight->relx = flight->rely = 1;
        flight->RotationSpeed = 1;
        flight->Sangsung = false;
    }
}

}  // namespace game
