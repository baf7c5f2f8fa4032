#include "game/bot/PilotBot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/flow/AllGUI.h"
#include "game/player/PlayerControl.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

namespace {

using engine::Vec3;
using GS = AllGUI::GameState;

// The level buttons of the main menu (named like the level scenes) and the briefing's difficulties.
constexpr std::array<const char*, 10> kMapButtons = {"Sea",       "Desert",     "ArabianCity", "Snow",
                                                     "DarkOcean", "Sea 1",      "Desert 1",    "Sea 2",
                                                     "Snow 1",    "DarkOcean 1"};
constexpr std::array<const char*, 3> kDifficultyButtons = {"Easy", "Medium", "Hard"};
// Frames between two presses, so a panel can react (and spring in) before the next one.
constexpr int kPressInterval = 15;

// Flight.
constexpr float kCruiseAltitude = 85;  // high enough to clear the hills between targets
constexpr float kEngageMargin = 120;   // beyond its stand-off band the bot starts to aim this far out
constexpr float kAimRange = 2000;      // the launchers' aim ray
// Seconds a shot takes to the point under the crosshair (the launch force grows with the distance).
constexpr float kBulletFlight = 0.42f;
constexpr float kRocketFlight = 1.0f;
// Firing position: this far up per unit of distance from the target (about 22 degrees down), within
// these heights, and close enough to it in height.
constexpr float kFiringSlope = 0.4f;
constexpr float kLowest = 45, kHighest = 102;
constexpr float kHeightSlack = 18;
// A view blocked for this long while in place (a ridge, a roof) raises the firing height by a step.
constexpr float kBlockedSeconds = 1.0f;
constexpr float kHeightStep = 20;
constexpr float kRetargetSeconds = 1.0f;  // how often the nearest target is chosen again
constexpr float kGiveUpSeconds = 45;      // a target that has lived this long under attack is left...
constexpr float kSkipSeconds = 30;        // ...for this long
constexpr float kNoProgressSeconds = 6;   // firing this long without hurting it also leaves a target
constexpr float kTurnPenalty = 0.9f;      // units of distance a degree of turning is worth when choosing
// Breaking away: when the health is below kEvadeHealth of full and the last kDamageWindow seconds cost
// more than kEvadeDamage of full health, fly away from the target for kEvadeSeconds.
constexpr float kEvadeHealth = 0.45f;
constexpr float kEvadeDamage = 0.06f;
constexpr float kDamageWindow = 3;
constexpr float kEvadeSeconds = 3;

float wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}

float headingOf(const Vec3& v) {
    return std::atan2(v.x, v.z) * engine::math::kRad2Deg;
}

float horizontal(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

// Where on an enemy to aim: a little above its origin, which sits at its base.
float aimHeight(EnemyKind k) {
    switch (k) {
        case EnemyKind::Helicopter:
        case EnemyKind::Drone:
        case EnemyKind::Jet:
            return 0;
        case EnemyKind::Ship:
        case EnemyKind::Boat:
            return 2;
        case EnemyKind::Soldier:
            return 0.9f;
        default:
            return 1.2f;
    }
}

// Half the size of a target as seen on screen, in units: the crosshair must lie that close to fire.
float targetSize(EnemyKind k) {
    switch (k) {
        case EnemyKind::Ship:
        case EnemyKind::Boat:
            return 5;
        case EnemyKind::Helicopter:
        case EnemyKind::Drone:
        case EnemyKind::Jet:
            return 3;
        case EnemyKind::Soldier:
            return 1;
        default:
            return 2.5f;
    }
}

// Distance added when choosing targets: armed aircraft first, then what fires at long range, soldiers
// (short range) later; drones carry no guns.
float threatPenalty(const MissionEnemy& e) {
    if (e.kind() == EnemyKind::Soldier) return 220;
    if (e.object() && e.object()->name() == "Drone") return 160;
    if (e.flies()) return -150;  // they hunt the helicopter: first
    return 0;
}

// The stand-off band (horizontal distance) the bot keeps from a target while it fires.
struct Band {
    float nearest, farthest;
};
Band standOff(EnemyKind k) {
    switch (k) {
        case EnemyKind::Helicopter:
        case EnemyKind::Drone:
            return {70, 170};
        case EnemyKind::Jet:
            // A jet circles the helicopter a few hundred metres out and is never caught by chasing it:
            // fire at it from as far as a shot still reaches.
            return {70, 280};
        case EnemyKind::Soldier:
            return {95, 150};  // beyond a soldier's reach
        default:
            return {150, 215};  // at the edge of their guns
    }
}

}  // namespace

bool PilotBot::tap(const std::string& nameOrPath) {
    if (pressCooldown_ > 0) return false;
    const auto at = engine::InputScript::resolvePress(nameOrPath);
    if (!at) return false;
    engine::Input::injectTap(*at, true);
    pressCooldown_ = kPressInterval;
    return true;
}

void PilotBot::apply(const Controls& c) {
    engine::ScriptedControls& s = engine::Input::scripted();
    s.axes["Horizontal"] = c.horizontal;
    s.axes["Vertical"] = c.vertical;
    s.zones = c.zones;
}

void PilotBot::frame(engine::Engine& engine) {
    if (pressCooldown_ > 0) --pressCooldown_;
    if (!engine.hasScene()) return;
    engine::Scene& scene = engine.scene();
    if (scene.name() == "main menu")
        menu(scene);
    else
        mission(scene);
}

void PilotBot::menu(engine::Scene&) {
    apply({});
    settled_ = false;
    tail_ = 0;
    if (tap("Accept")) return;  // the privacy policy, while it is shown
    AllGUI* screens = AllGUI::live();
    if (!screens) return;
    // The highest unlocked variant: its map and its difficulty.
    const int variant = std::clamp(GlobalEngine::maxLevel, 1, 30);
    switch (screens->currentState) {
        case GS::MainMenu:
            tap("Play");
            break;
        case GS::LevelSelect:
            tap(kMapButtons[static_cast<std::size_t>((variant - 1) / 3)]);
            break;
        case GS::MissionBriefing:
            tap(kDifficultyButtons[static_cast<std::size_t>((variant - 1) % 3)]);
            break;
        default:
            break;
    }
}

void PilotBot::findMissionObjects(engine::Scene& scene) {
    missionAnchor_ = scene.roots().empty() ? nullptr : scene.roots().front();
    player_ = scene.find("Player");
    pilot_ = player_ ? player_->getComponent<PlayerControl>() : nullptr;
    crosshair_ = player_ ? player_->getComponent<Crosshair>() : nullptr;
    guided_ = pilot_ ? pilot_->gm_WeaponLauncher.get() : nullptr;
    camera_ = engine::Camera::mainOf(scene);
    sawPlayer_ = static_cast<bool>(pilot_);
    target_.reset();
    skipped_.clear();
    pitchTrim_ = 0;
    retargetAt_ = targetSince_ = 0;
    evadeUntil_ = blockedSince_ = -1;
    heightBoost_ = 0;
    trackedObject_.reset();
    lastHealth_ = -1;
    damageInWindow_ = 0;
    settled_ = finished_ = false;
    tail_ = 0;
    // It aims the way the player does, through the crosshair and the main camera.
    if (pilot_ && (!crosshair_ || !camera_)) {
        missing_ = !crosshair_ ? "the player's helicopter has no Crosshair" : "the scene has no main camera";
        engine::Log::error("autoplay: " + missing_ + ", which the bot aims through; it stops here");
        finished_ = true;
    }
}

void PilotBot::mission(engine::Scene& scene) {
    AllGUI* screens = AllGUI::live();
    if (!screens || &screens->scene() != &scene) {  // the loading scene, or a scene without screens
        apply({});
        return;
    }
    if (!missionAnchor_) findMissionObjects(scene);
    if (!missing_.empty()) {
        apply({});
        return;
    }

    const GS state = screens->currentState;
    const bool shotDown = sawPlayer_ && !pilot_;
    if (state == GS::Complete || state == GS::Fail || shotDown) settled_ = true;
    if (settled_ || state == GS::PreState) {
        apply({});
        if (settled_) {
            tail_ += engine::Time::unscaledDeltaTime();
            if (tail_ >= kTailSeconds) finished_ = true;
        }
        return;
    }
    if (state != GS::InGame) {
        apply({});
        return;
    }
    if (engine::Time::timeScale() == 0) {  // frozen behind the opening panel
        apply({});
        tap("Start");
        return;
    }
    if (!pilot_) {
        apply({});
        return;
    }
    apply(fly(scene));
}

const MissionEnemy* PilotBot::chooseTarget(const std::vector<MissionEnemy>& enemies, const Vec3& from,
                                           float heading) {
    const float now = engine::Time::time();
    std::erase_if(skipped_, [&](const Skipped& s) { return !s.object || s.until <= now; });
    const MissionEnemy* best = nullptr;
    const MissionEnemy* current = nullptr;
    float bestScore = 0, currentScore = 0;
    for (const MissionEnemy& e : enemies) {
        if (!e.alive()) continue;
        const bool skipped = std::any_of(skipped_.begin(), skipped_.end(),
                                         [&](const Skipped& s) { return s.object.get() == e.object(); });
        if (skipped) continue;
        const Vec3 d = e.position() - from;
        const float turn = std::abs(wrap180(headingOf(d) - heading));
        const float score = glm::length(d) + kTurnPenalty * turn + threatPenalty(e);
        if (!best || score < bestScore) {
            best = &e;
            bestScore = score;
        }
        if (e.object() == target_.get()) {
            current = &e;
            currentScore = score;
        }
    }
    // When every one left was given up on, take them up again.
    if (!best && !skipped_.empty()) {
        skipped_.clear();
        return chooseTarget(enemies, from, heading);
    }
    // Keep the current target unless another is clearly nearer: no dithering between two.
    if (current && best != current && bestScore > currentScore * 0.7f) return current;
    return best;
}

int PilotBot::chooseWeapon(const MissionEnemy& target, float distance) const {
    const bool bullets = GlobalGameState::c_bulletCount > 0;
    const bool rockets = GlobalGameState::c_missileCount > 0;
    const bool guided = GlobalGameState::c_guideMissileCount > 0;
    const bool locked = guided && guided_ && guided_->Target && distance < guided_->DistanceLock;
    int preferred;
    switch (target.kind()) {
        case EnemyKind::Helicopter:
        case EnemyKind::Drone:
        case EnemyKind::Jet:
            preferred = locked ? GlobalGameState::ZONE_GUIDEMISSILE : GlobalGameState::ZONE_BULLET;
            break;
        case EnemyKind::Ship:
        case EnemyKind::Boat:
        case EnemyKind::AAGun:
            preferred = GlobalGameState::ZONE_MISSILE;
            break;
        default:  // soldiers and trucks (a soldier the gun could not hit gets rockets)
            preferred = target.object() == rocketsFor_.get() ? GlobalGameState::ZONE_MISSILE
                                                             : GlobalGameState::ZONE_BULLET;
    }
    // A spent stock gives way to the others, the guided missiles last (they also fly unlocked).
    const bool left[] = {bullets, rockets, guided};
    auto has = [&](int zone) { return left[zone - GlobalGameState::ZONE_BULLET]; };
    if (has(preferred)) return preferred;
    for (int zone :
         {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE, GlobalGameState::ZONE_GUIDEMISSILE})
        if (has(zone)) return zone;
    return preferred;
}

bool PilotBot::clearShot(const MissionEnemy& target, const Vec3& aimAt, int weapon) const {
    // What the launchers aim at: the first thing the camera's ray through the crosshair meets.
    const engine::Ray ray = camera_->screenPointToRay(crosshair_->AimPoint());
    const engine::RaycastHit* first = nullptr;
    const auto hits = engine::Physics::raycastAll(ray.origin, ray.direction, kAimRange);
    for (const auto& h : hits)
        if (h.object && !player_->isAncestorOf(*h.object) && (!first || h.distance < first->distance))
            first = &h;
    auto onTarget = [&](const engine::RaycastHit& h, float near) {
        return target.object()->isAncestorOf(*h.object) || glm::length(h.point - aimAt) < near;
    };
    // A locked guided missile finds its own way and the gun may spray a little at trucks; other gun
    // shots, rockets and unlocked missiles need the crosshair on the target, or close to it for a burst.
    const bool homing = weapon == GlobalGameState::ZONE_GUIDEMISSILE && guided_ && guided_->Target;
    const float near = weapon == GlobalGameState::ZONE_BULLET ? 4.0f : 6.0f;
    const bool spray = weapon == GlobalGameState::ZONE_BULLET && target.kind() == EnemyKind::Truck;
    if (!homing && !spray && (!first || !onTarget(*first, near))) return false;
    // And from the helicopter's guns to there, nothing in the way.
    const Vec3 from = player_->transform().position();
    const Vec3 toPoint = (first && onTarget(*first, near) ? first->point : aimAt) - from;
    for (const auto& h : engine::Physics::raycastAll(from, toPoint, glm::length(toPoint)))
        if (h.object && !player_->isAncestorOf(*h.object) && !onTarget(h, near)) return false;
    return true;
}

float PilotBot::noteDamage(float now) {
    // Fire taken: how much health the last few seconds cost.
    const float health = GlobalGameState::myhealth;
    if (now - damageWindowStart_ > kDamageWindow) {
        damageWindowStart_ = now;
        damageInWindow_ = 0;
    }
    if (lastHealth_ >= 0 && health < lastHealth_) damageInWindow_ += lastHealth_ - health;
    lastHealth_ = health;
    return health;
}

const MissionEnemy* PilotBot::pickTarget(engine::Scene& scene, float now, const Vec3& pos, float heading) {
    const std::vector<MissionEnemy>& enemies = MissionEnemies::of(scene);
    const MissionEnemy* target = nullptr;
    for (const MissionEnemy& e : enemies)
        if (e.object() == target_.get() && e.alive()) target = &e;
    if (!target || now >= retargetAt_) {
        const MissionEnemy* chosen = chooseTarget(enemies, pos, heading);
        if (chosen && (!target || chosen->object() != target->object())) {
            targetSince_ = now;
            pitchTrim_ = 0;
            heightBoost_ = 0;
        }
        target = chosen;
        target_ = target ? target->object() : nullptr;
        retargetAt_ = now + kRetargetSeconds;
    }
    // A target that shots do not hurt (hidden in a way the aim cannot tell) is left for a while. It is
    // still flown at for the rest of this frame.
    if (target) {
        const float left = target->health();
        if (left < targetHealth_ || target->object() != progressObject_.get()) {
            progressObject_ = target->object();
            targetHealth_ = left;
            firingSince_ = 0;
        } else if (firingSince_ > kNoProgressSeconds && target->kind() == EnemyKind::Soldier &&
                   rocketsFor_.get() != target->object()) {
            // The gun keeps missing him: a rocket's burst does not need a direct hit.
            rocketsFor_ = target->object();
            firingSince_ = 0;
        } else if (firingSince_ > kNoProgressSeconds) {
            skipped_.push_back({target->object(), now + kSkipSeconds * 2});
            target_.reset();
            progressObject_.reset();
            retargetAt_ = now;
        }
    }
    if (target && now - targetSince_ > kGiveUpSeconds) {
        skipped_.push_back({target->object(), now + kSkipSeconds});
        target_.reset();
        retargetAt_ = now;
    }
    return target;
}

PilotBot::Aim PilotBot::lead(const MissionEnemy& target, const Vec3& pos, float dt) {
    // Where the target will be when the shot arrives (shots reach the point under the crosshair in
    // about the same time whatever its distance).
    const Vec3 seen = target.position() + Vec3(0, aimHeight(target.kind()), 0);
    if (target.object() != trackedObject_.get()) {
        trackedObject_ = target.object();
        trackedVelocity_ = Vec3(0);
    } else if (dt > 0) {
        const Vec3 v = (seen - trackedPosition_) / dt;
        trackedVelocity_ += (v - trackedVelocity_) * std::min(1.0f, dt * 4);
    }
    trackedPosition_ = seen;
    Aim aim;
    aim.weapon = chooseWeapon(target, glm::length(seen - pos));
    const float flight = aim.weapon == GlobalGameState::ZONE_MISSILE ? kRocketFlight : kBulletFlight;
    aim.at = aim.weapon == GlobalGameState::ZONE_GUIDEMISSILE ? seen : seen + trackedVelocity_ * flight;
    return aim;
}

bool PilotBot::breakAway(float now, float health, const Vec3& to, float heading, Controls& out) {
    const float maxHealth = GlobalGameState::maxHealth;
    if (evadeUntil_ < now && health < maxHealth * kEvadeHealth &&
        damageInWindow_ > maxHealth * kEvadeDamage) {
        evadeUntil_ = now + kEvadeSeconds;
        evadeHeading_ = headingOf(to) + 180.0f;
        damageInWindow_ = 0;
    }
    if (now >= evadeUntil_) return false;
    // Break away: turn off the line of fire, climb, and run.
    out.horizontal = clamp1(wrap180(evadeHeading_ - heading) / 15.0f);
    out.vertical = -0.35f;
    out.zones.push_back(GlobalGameState::ZONE_FORWARD);
    return true;
}

PilotBot::ScreenError PilotBot::crosshairError(const Vec3& aimAt) const {
    // The crosshair's error on screen.
    ScreenError e;
    if (camera_ && crosshair_) {
        const Vec3 sp = camera_->worldToScreenPoint(aimAt);
        const engine::Vec2 aim = crosshair_->AimPoint();
        const float w = static_cast<float>(std::max(1, engine::Screen::width()));
        const float h = static_cast<float>(std::max(1, engine::Screen::height()));
        e.onScreen = sp.z > 0;
        e.x = (sp.x - aim.x) / w;
        e.y = (sp.y - aim.y) / h;
    }
    return e;
}

void PilotBot::steer(const Vec3& pos, const Vec3& aimAt, const Approach& a, const ScreenError& err, float dt,
                     Controls& out) {
    const Vec3& to = a.to;
    const float dh = a.dh, bandMiddle = (a.nearest + a.farthest) / 2;
    const float maxTilt = pilot_->maxTilt > 0 ? pilot_->maxTilt : 50.0f;
    if (err.onScreen && std::abs(a.yawError) < 25)
        out.horizontal = clamp1(err.x * 5.0f);
    else
        out.horizontal = clamp1(a.yawError / 15.0f);

    if (!a.placed) {
        // Move to the firing point: on the line from the target, in the middle of the band, at the
        // firing height. The nose points the push at it (forward, or backward at half strength when
        // the target is too close).
        const Vec3 away = dh > 1 ? Vec3(-to.x / dh, 0, -to.z / dh) : Vec3(0, 0, -1);
        const Vec3 spot = Vec3(aimAt.x, a.wanted, aimAt.z) + away * bandMiddle;
        const Vec3 toSpot = spot - pos;
        const float slope =
            std::atan2(-toSpot.y, std::max(horizontal(toSpot), 30.0f)) * engine::math::kRad2Deg;
        if (dh >= a.nearest) {
            out.vertical = clamp1(slope / maxTilt);
            out.zones.push_back(GlobalGameState::ZONE_FORWARD);
        } else {
            out.vertical = clamp1(-slope / maxTilt);
            out.zones.push_back(GlobalGameState::ZONE_BACKWARD);
        }
        pitchTrim_ = 0;
    } else {
        // Hold the place and aim: the nose follows the geometry, and the error on screen trims it.
        const float depression = std::atan2(pos.y - aimAt.y, dh) * engine::math::kRad2Deg;
        if (err.onScreen) pitchTrim_ = std::clamp(pitchTrim_ - err.y * 60.0f * 0.8f * dt, -25.0f, 25.0f);
        out.vertical = clamp1((depression + pitchTrim_) / maxTilt);
    }
}

void PilotBot::fireWhenAimed(const MissionEnemy& target, const Aim& aim, const Approach& a,
                             const ScreenError& err, float now, float dt, Controls& out) {
    // Fire whenever the crosshair lies on the target and the shot would reach it.
    const float distance = glm::length(a.to);
    const float tolerance = std::clamp(targetSize(target.kind()) / std::max(distance, 1.0f), 0.005f, 0.08f);
    const bool aimed = err.onScreen && std::abs(err.x) < tolerance && std::abs(err.y) < tolerance;
    // A locked guided missile needs no more aim than the rack's own cone.
    const bool homing = aim.weapon == GlobalGameState::ZONE_GUIDEMISSILE && guided_ && guided_->Target;
    if ((aimed || homing) && a.dh < a.farthest + kEngageMargin) {
        if (clearShot(target, aim.at, aim.weapon)) {
            blockedSince_ = -1;
            out.zones.push_back(aim.weapon);
            firingSince_ += dt;
        } else if (blockedSince_ < 0) {
            blockedSince_ = now;
        } else if (a.placed && now - blockedSince_ > kBlockedSeconds) {
            heightBoost_ = std::min(heightBoost_ + kHeightStep, kHighest);
            blockedSince_ = -1;
        }
    }
}

PilotBot::Controls PilotBot::fly(engine::Scene& scene) {
    Controls out;
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    const engine::Transform& body = player_->transform();
    const Vec3 pos = body.position();
    const float heading = headingOf(body.forward());

    const float health = noteDamage(now);
    const MissionEnemy* target = pickTarget(scene, now, pos, heading);
    if (!target) {
        // Nothing left to find: hold level flight where we are.
        out.vertical = clamp1((pos.y - kCruiseAltitude) * 0.02f);
        return out;
    }

    const Aim aim = lead(*target, pos, dt);
    const Vec3 to = aim.at - pos;
    const float dh = horizontal(to);
    const float yawError = wrap180(headingOf(to) - heading);
    if (breakAway(now, health, to, heading, out)) return out;

    const Band band = standOff(target->kind());
    if (dh > band.farthest + kEngageMargin || std::abs(yawError) > 70) {
        // Transit: turn toward the target and fly level at cruise height.
        out.horizontal = clamp1(yawError / 15.0f);
        out.vertical = clamp1((pos.y - kCruiseAltitude) * 0.02f) * 0.4f;
        if (std::abs(yawError) < 60 || dh > band.farthest + kEngageMargin)
            out.zones.push_back(GlobalGameState::ZONE_FORWARD);
        return out;
    }

    // The height to fire from: high enough over the target to look down past ridges and roofs,
    // raised further each time the view of it was found blocked.
    const float bandMiddle = (band.nearest + band.farthest) / 2;
    const float wanted = std::clamp(aim.at.y + bandMiddle * kFiringSlope + heightBoost_, kLowest, kHighest);
    // In place once inside the band at about the height; it stays so until well outside (no dithering).
    const float slack = placed_ ? kHeightSlack * 1.6f : kHeightSlack;
    const float bandSlack = placed_ ? 30.0f : 0.0f;
    const bool placed =
        dh >= band.nearest - bandSlack && dh <= band.farthest + bandSlack && std::abs(pos.y - wanted) < slack;
    placed_ = placed;

    const Approach approach{to, dh, yawError, band.nearest, band.farthest, wanted, placed};
    const ScreenError err = crosshairError(aim.at);
    steer(pos, aim.at, approach, err, dt, out);
    fireWhenAimed(*target, aim, approach, err, now, dt, out);
    return out;
}

}  // namespace game
