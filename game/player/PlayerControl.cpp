#include "game/player/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/MissionEvents.h"
#include "game/flow/AllGUI.h"
#include "game/player/HitOverlay.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

ENGINE_DEFINE_COMPONENT(PlayerControl, t) {
    t.field("maxTilt", &PlayerControl::maxTilt);
    t.field("sensitivity", &PlayerControl::sensitivity);
    t.field("forwardForce", &PlayerControl::forwardForce, {-100000, 100000});
    t.field("euler", &PlayerControl::euler);
    t.field("m_WeaponLauncher", &PlayerControl::m_WeaponLauncher);
    t.field("b_WeaponLauncher", &PlayerControl::b_WeaponLauncher);
    t.field("gm_WeaponLauncher", &PlayerControl::gm_WeaponLauncher);
    t.field("healthVal", &PlayerControl::healthVal);
    t.field("healthPer", &PlayerControl::healthPer);
    t.field("hittedGUI", &PlayerControl::hittedGUI);
    t.field("levlfailed", &PlayerControl::levlfailed);
    t.field("pausebutton", &PlayerControl::pausebutton);
    t.field("touchcontrrrl", &PlayerControl::touchcontrrrl);
    t.field("subcontrolss", &PlayerControl::subcontrolss);
    t.field("guibuttons", &PlayerControl::guibuttons);
}

namespace {
engine::Ref<WeaponLauncher> launcherAt(engine::Scene& scene, const char* path) {
    engine::SceneObject* o = scene.find(path);
    return o ? o->getComponent<WeaponLauncher>() : nullptr;
}
}  // namespace

void PlayerControl::awake() {
    myTransform = &transform();
    euler = myTransform->eulerAngles();

    if (!m_WeaponLauncher) m_WeaponLauncher = launcherAt(scene(), "Player/weapon/Missile");
    if (!b_WeaponLauncher) b_WeaponLauncher = launcherAt(scene(), "Player/weapon/Bullet");

    if (healthVal) hVal = healthVal->fillAmount;
    if (engine::SceneObject* smoke = object().find("Smoke"))
        pEmitter = smoke->getComponent<engine::ParticleEmitter>();
    body_ = object().getComponent<engine::RigidBody>();
    if (engine::SceneObject* c = scene().find("_Touch Controller"))
        controls_ = c->getComponent<engine::TouchController>();

    // The mission's ammunition for the level variant being played. A mission scene opened directly
    // (no briefing chose a variant) flies with the first variant's stock rather than with none.
    int variant = GlobalEngine::currentScene;
    if (variant < 1 || variant > GlobalGameState::kLevelVariants) {
        engine::Log::warning(engine::str("no level variant chosen (currentScene ", variant,
                                         "): loading the ammunition of variant 1"));
        variant = 1;
    }
    GlobalGameState::c_bulletCount = GlobalGameState::g_bulletCount[variant - 1];
    GlobalGameState::c_missileCount = GlobalGameState::g_missileCount[variant - 1];
    GlobalGameState::c_guideMissileCount = GlobalGameState::g_guideMissileCount[variant - 1];
}

void PlayerControl::ControlByTouch(engine::TouchController& ctrl, GlobalGameState&) {
    controls_ = &ctrl;
    const engine::TouchZone& forward = ctrl.zone(GlobalGameState::ZONE_FORWARD);
    const engine::TouchZone& backward = ctrl.zone(GlobalGameState::ZONE_BACKWARD);
    const engine::TouchZone& rockets = ctrl.zone(GlobalGameState::ZONE_MISSILE);
    const engine::TouchZone& gun = ctrl.zone(GlobalGameState::ZONE_BULLET);
    const engine::TouchZone& guided = ctrl.zone(GlobalGameState::ZONE_GUIDEMISSILE);

    SetTriggerState(forward.pressed(), true);
    SetTriggerState(backward.pressed(), false);
    // Launchers check their own rate of fire and ammunition; several may fire in one frame.
    if (rockets.pressed()) shoot(m_WeaponLauncher, missingReported_[0], "rocket");
    if (gun.pressed()) shoot(b_WeaponLauncher, missingReported_[1], "gun");
    if (guided.pressed()) shoot(gm_WeaponLauncher, missingReported_[2], "guided-missile");
}

void PlayerControl::shoot(engine::Ref<WeaponLauncher>& launcher, bool& reported, const char* which) {
    if (launcher) {
        launcher->Shoot();
    } else if (!reported) {
        reported = true;
        engine::Log::error(engine::str("the helicopter has no ", which, " launcher"));
    }
}

void PlayerControl::SetTriggerState(bool isPressed, bool isForward) {
    if (!isPressed || !body_ || !myTransform) return;
    // The frame's scaled duration: nothing is pushed while the game is frozen.
    float magnitude = normalizedSpeed * forwardForce * engine::Time::deltaTime();
    if (!isForward) magnitude *= -0.5f;
    body_->addForce(myTransform->forward() * magnitude, engine::ForceMode::Force);
}

void PlayerControl::fixedUpdate() {
    if (!myTransform) return;
    const float h = controls_ ? controls_->axis("Horizontal") : 0.0f;
    const float v = controls_ ? controls_->axis("Vertical") : 0.0f;
    const float dt = engine::Time::deltaTime();  // the fixed step

    euler.y += h;  // degrees per physics step
    // Bank: lower bound first, so a stick held left alternates between -h and dt.
    if (euler.z < -h)
        euler.z = -h;
    else if (euler.z > dt)
        euler.z = dt;
    euler.x += (v * maxTilt - euler.x) * std::min(1.0f, dt);

    const engine::Quat target = engine::math::euler(euler.x, euler.y, euler.z);
    myTransform->setRotation(engine::math::nlerp(myTransform->rotation(), target, sensitivity));

    keepAltitude();
}

void PlayerControl::keepAltitude() {
    engine::Vec3 p = myTransform->position();
    const float y = engine::math::clamp(p.y, kMinAltitude, kMaxAltitude);
    if (y != p.y) {
        p.y = y;
        myTransform->setPosition(p);
    }
}

float PlayerControl::hitDamage(const std::string& name) {
    if (name == "bullet_enemy(Clone)" || name == "bullet_enemy air(Clone)")
        return static_cast<float>(GlobalGameState::BULLETPOWER);
    // The attack helicopters' guided missiles strike as hard as a rocket.
    if (name == "bullet_rocket enemy(Clone)" || name == "bullet_guidemissile enemy(Clone)")
        return static_cast<float>(GlobalGameState::MISSILEPOWER);
    return 0.0f;
}

void PlayerControl::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.other) return;
    std::string name = collision.other->name();
    // A projectile whose collider sits on a child of its body is known by the body's name.
    if (hitDamage(name) == 0 && collision.rigidbody) name = collision.rigidbody->object().name();
    takeHit(name, collision.other->transform().position());
}

void PlayerControl::takeHit(const std::string& name, const engine::Vec3& from) {
    float& health = GlobalGameState::myhealth;
    const float maxHealth = GlobalGameState::maxHealth;
    const float damage = hitDamage(name);
    health -= damage;
    mission::MissionEvents::playerDamaged(damage, from);
    if (damage > 0 && hittedGUI) {
        if (damage == static_cast<float>(GlobalGameState::MISSILEPOWER))
            hittedGUI->RocketFlash();
        else
            hittedGUI->BulletFlash();
    }

    // Every contact refreshes the label and the bar, even when it cost nothing.
    if (health > 0) {
        if (healthPer)
            healthPer->setText(std::to_string(static_cast<int>(std::trunc(health * 100 / maxHealth))) + "%");
        if (healthVal) healthVal->fillAmount = hVal * health / maxHealth;
    } else {
        shotDown();
    }

    // Damage smoke, heavier below a sixth of full health; it never stops within the mission.
    if (pEmitter) {
        if (health < maxHealth / 6) {
            pEmitter->emit = true;
            pEmitter->minEmission = 50;
            pEmitter->maxEmission = 100;
        } else if (health < maxHealth / 3) {
            pEmitter->emit = true;
            pEmitter->minEmission = 20;
            pEmitter->maxEmission = 40;
        }
    }
}

void PlayerControl::shotDown() {
    const float health = GlobalGameState::myhealth;
    if (healthPer) healthPer->setText("0 %");
    if (AllGUI* screens = AllGUI::live()) screens->playeroff();
    if (levlfailed) levlfailed->setActive(true);
    for (engine::Ref<engine::SceneObject>* o : {&pausebutton, &touchcontrrrl, &subcontrolss, &guibuttons})
        if (*o) (*o)->setActive(false);
    if (healthVal) healthVal->fillAmount = hVal * health / GlobalGameState::maxHealth;
    scene().destroy(&object());  // at the end of the frame; hits may still arrive until then
}

void PlayerControl::update() {
    // The physics step that follows the flight law may carry the helicopter a little past the band;
    // bring it back before the frame is drawn, so the band holds whenever the helicopter is seen.
    if (myTransform) keepAltitude();

    if (outOfAmmoReported_) return;
    if (GlobalGameState::c_bulletCount > 0 || GlobalGameState::c_missileCount > 0 ||
        GlobalGameState::c_guideMissileCount > 0)
        return;
    // Every stock is spent: the mission has failed (reported once).
    outOfAmmoReported_ = true;
    if (engine::SceneObject* root = scene().find("UI Root"))
        if (AllGUI* screens = root->getComponent<AllGUI>()) screens->MissionFail();
}

}  // namespace game
