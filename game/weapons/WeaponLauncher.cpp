#include "game/weapons/WeaponLauncher.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/core/GlobalGameState.h"
#include "game/core/MissionEvents.h"
#include "game/damage/Damage.h"
#include "game/ui/HudDraw.h"
#include "game/ui/TargetMarkers.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/GuidedMover.h"
#include "game/weapons/LeaveBullets.h"
#include "game/weapons/Targeting.h"
#include "game/weapons/WeaponSupport.h"

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Time;
using engine::Vec3;

namespace {

// Longest aim ray; a ray that hits nothing aims at the point this far along it.
constexpr float kAimRayLength = 2000;
constexpr float kAimMissDistance = 1000;

}  // namespace

ENGINE_DEFINE_COMPONENT(WeaponLauncher, t) {
    t.inherit<WeaponBase>();
    t.field("Shell", &WeaponLauncher::Shell);
    t.field("ShellOuter", &WeaponLauncher::ShellOuter);
    t.field("ShellOutForce", &WeaponLauncher::ShellOutForce, {-100000, 100000});
    t.field("ShellLifeTime", &WeaponLauncher::ShellLifeTime);
    t.field("FireRate", &WeaponLauncher::FireRate);
    t.field("Ammo", &WeaponLauncher::Ammo);
    t.field("AmmoMax", &WeaponLauncher::AmmoMax);
    t.field("InfinityAmmo", &WeaponLauncher::InfinityAmmo);
    t.field("ReloadTime", &WeaponLauncher::ReloadTime);
    t.field("Reloading", &WeaponLauncher::Reloading);
    t.field("ReloadingProcess", &WeaponLauncher::ReloadingProcess);
    t.field("pl", &WeaponLauncher::pl);
    t.field("Missile", &WeaponLauncher::Missile);
    t.field("MissileOuter", &WeaponLauncher::MissileOuter);
    t.field("NumBullet", &WeaponLauncher::NumBullet, {0, 100});
    t.field("Spread", &WeaponLauncher::Spread);
    t.field("Seeker", &WeaponLauncher::Seeker);
    t.field("DistanceLock", &WeaponLauncher::DistanceLock);
    t.field("TimeToLock", &WeaponLauncher::TimeToLock);
    t.field("AimDirection", &WeaponLauncher::AimDirection);
    t.field("ShowHUD", &WeaponLauncher::ShowHUD);
    t.field("TargetLockOnTexture", &WeaponLauncher::TargetLockOnTexture);
    t.field("TargetLockedTexture", &WeaponLauncher::TargetLockedTexture);
    t.field("SoundGun", &WeaponLauncher::SoundGun);
    t.field("SoundReloading", &WeaponLauncher::SoundReloading);
    t.field("SoundReloaded", &WeaponLauncher::SoundReloaded);
    t.message("Shoot", &WeaponLauncher::Shoot);
}

void WeaponLauncher::awake() {
    SceneObject& self = object();
    if (!Owner) Owner = &weapons::rootOf(self);

    audio = self.getComponent<engine::AudioSource>();
    if (!audio) {
        auto* a = self.addComponent<engine::AudioSource>();
        a->playOnAwake = false;
        audio = a;
    }

    // The helicopter's launchers sit two levels below "Player" (Player/weapon/Bullet); any other launcher
    // fires along its muzzles and spends no mission ammunition.
    SceneObject* parent = self.parent();
    SceneObject* grand = parent ? parent->parent() : nullptr;
    player = (grand && grand->name() == "Player") ? grand : nullptr;
    if (player) crosshair = player->getComponent<Crosshair>();

    if (engine::Camera* c = engine::Camera::main()) {
        cam = c;
        camTransform = &c->object();
    }
    if (SceneObject* gui = scene().find("GUI")) leaveBullet = gui->getComponent<LeaveBullets>();
}

int* WeaponLauncher::missionCounter() const {
    const std::string& n = object().name();
    if (n == "Bullet") return &GlobalGameState::c_bulletCount;
    if (n == "Missile") return &GlobalGameState::c_missileCount;
    if (n == "GuideMissile") return &GlobalGameState::c_guideMissileCount;
    return nullptr;
}

Vec3 WeaponLauncher::aimVector() const {
    // The point under the crosshair: the first thing the camera's ray through it meets, or a point far
    // along the ray. Not normalised: the launch force grows with the distance to that point.
    if (!player || !cam || !crosshair) return Vec3(0);
    const engine::Ray ray = cam->screenPointToRay(crosshair->AimPoint());
    const Vec3 from = transform().position();
    // The helicopter's own colliders (the ray may pass through its hull) are not a target.
    SceneObject* own = player.get();
    std::vector<engine::RaycastHit> hits =
        engine::Physics::raycastAll(ray.origin, ray.direction, kAimRayLength);
    const engine::RaycastHit* nearest = nullptr;
    for (const auto& h : hits) {
        if (h.object && own->isAncestorOf(*h.object)) continue;
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    if (nearest) return nearest->point - from;
    return ray.origin + engine::math::normalized(ray.direction) * kAimMissDistance - from;
}

SceneObject* WeaponLauncher::spawn(const std::string& templ, const Vec3& pos, const Quat& rot) {
    return scene().instantiate(templ, pos, rot);
}

void WeaponLauncher::spendMissionAmmo(int slot) {
    int* counter = missionCounter();
    if (!counter) return;
    *counter = std::max(0, *counter - 1);
    if (leaveBullet) leaveBullet->SetBulletCount(slot, *counter);
}

void WeaponLauncher::countShot(SceneObject& projectile) const {
    const auto weapon = mission::weaponOfLauncher(object().name());
    if (!weapon) return;
    if (auto* damage = projectile.getComponent<Damage>()) damage->shotOf = weapon;
    mission::MissionEvents::shotFired(*weapon);
}

void WeaponLauncher::Shoot() {
    ++shootCalls;
    wake();  // a shot may empty the magazine: the frame step starts the reload
    if (InfinityAmmo)
        Ammo = 1;
    else if (Ammo < 1)
        return;
    const float now = Time::time();
    if (!(now > nextFireTime + FireRate)) return;
    if (int* counter = missionCounter(); counter && *counter <= 0) return;

    nextFireTime = now;
    torqueTemp = TorqueSpeedAxis;
    Ammo -= 1;

    const Vec3 forward = transform().forward();

    if (pl) {
        engine::Log::debug("NAPAM");  // on purpose: every spread volley has always logged this line
        for (int i = 0; i < NumBullet; ++i) {
            if (Missile.empty()) continue;
            const Vec3 scatter(engine::Random::range(-Spread, Spread), engine::Random::range(-Spread, Spread),
                               engine::Random::range(-Spread, Spread));
            const Vec3 dir = forward + scatter / 100.0f * 0.2f;
            for (std::size_t k = 0; k < 2 && k < MissileOuter.size(); ++k) {
                SceneObject* outlet = MissileOuter[k].get();
                if (!outlet) continue;
                SceneObject* p =
                    spawn(Missile.name, outlet->transform().position(), outlet->transform().rotation());
                if (!p) continue;
                weapons::setOwner(*p, Owner);
                p->transform().setRotation(engine::math::lookRotation(dir, p->transform().up()));
                if (RigidbodyProjectile && Owner) {
                    auto* body = p->getComponent<engine::RigidBody>();
                    auto* ownerBody = Owner->getComponent<engine::RigidBody>();
                    if (body && ownerBody) body->setVelocity(ownerBody->velocity());
                }
            }
        }
    }

    if (!Shell.empty()) {
        const Vec3 aim = player ? aimVector() : Vec3(0);
        const Quat aimRotation = engine::math::lookRotation(aim);
        const float force = static_cast<float>(ShellOutForce);
        if (object().name() != "GuideMissile") {
            const int slot = object().name() == "Bullet" ? 1 : 2;
            for (auto& muzzleRef : ShellOuter) {
                SceneObject* muzzle = muzzleRef.get();
                if (!muzzle) continue;
                const auto& mt = muzzle->transform();
                SceneObject* p = spawn(Shell.name, mt.position(), player ? aimRotation : mt.rotation());
                if (!p) continue;
                weapons::setOwner(*p, Owner);
                scene().destroy(p, ShellLifeTime);
                if (auto* body = p->getComponent<engine::RigidBody>())
                    body->addForce(player ? aim * force : mt.forward() * force);
                if (player) {
                    spendMissionAmmo(slot);
                    countShot(*p);
                }
            }
        } else if (!ShellOuter.empty() && ShellOuter[0]) {
            // Without an aim (a rack not on the helicopter) the missile leaves along its muzzle.
            const auto& mt = ShellOuter[0]->transform();
            const Quat rot = glm::length(aim) > 0 ? aimRotation : mt.rotation();
            SceneObject* p = spawn(Shell.name, mt.position(), rot);
            if (p) {
                weapons::setOwner(*p, Owner);
                if (auto* mover = p->getComponent<GuidedMover>()) mover->Target = Target;
                scene().destroy(p, ShellLifeTime);
                if (auto* body = p->getComponent<engine::RigidBody>()) body->addForce(aim * force);
                spendMissionAmmo(3);
                countShot(*p);
            }
        }
    }

    if (audio && !SoundGun.empty()) {
        const auto& clip = SoundGun[engine::Random::range(0, static_cast<int>(SoundGun.size()))];
        if (clip) audio->PlayOneShot(clip);
    }
}

void WeaponLauncher::update() {
    const float dt = Time::deltaTime();
    const float now = Time::time();

    // Barrel spin, dying away.
    if (TorqueObject) {
        TorqueObject->transform().rotate(torqueTemp * dt);
        torqueTemp = engine::math::lerp(torqueTemp, Vec3(0), dt);
    }

    // The lock needs the launcher's pose only while it may take a target or holds one; a launcher
    // without a seeker and without a target (an enemy jet's gun) reads none.
    const bool mayLock = Seeker && now > timetolockcount + TimeToLock;
    if (mayLock || Target) {
        const engine::Transform& self = transform();
        const targeting::Cone cone{self.position(), self.forward(), AimDirection, DistanceLock};
        const targeting::Policy policy;

        // Lock on to the nearest object in the cone and in range, once the lock delay has passed. A
        // later tag's winner replaces an earlier tag's.
        if (mayLock) {
            targeting::NearestInCone search(cone, policy);
            for (const auto& tag : TargetTag) {
                search.restart();
                search.look(scene(), tag);
                if (SceneObject* o = search.nearest()) Target = o;
            }
        }

        // Lose the lock when the target leaves the range or the cone.
        if (Target) {
            float d = 0;
            const float c = targeting::cosineTo(cone, policy, Target->transform().position(), d);
            if (d > DistanceLock || c <= AimDirection) {
                timetolockcount = now;
                Target.reset();
            }
        }
    }

    // Reload an empty magazine; the lock is dropped while reloading starts.
    if (!Reloading && Ammo < 1) {
        timetolockcount = now;
        Target.reset();
        Reloading = true;
        reloadTimeTemp = now;
        if (audio && SoundReloading) audio->PlayOneShot(SoundReloading);
    }
    if (Reloading) {
        ReloadingProcess = ReloadTime > 0 ? (reloadTimeTemp + ReloadTime - now) / ReloadTime : 0;
        if (now >= reloadTimeTemp + ReloadTime) {
            Reloading = false;
            if (audio && SoundReloaded) audio->PlayOneShot(SoundReloaded);
            Ammo = AmmoMax;
        }
    }
    // Nothing to spin, seek, hold or reload (an enemy's gun between bursts): the frame steps have nothing
    // for it to do until it is asked for a shot.
    if (!TorqueObject && !Seeker && !Target && !Reloading && Ammo >= 1) rest();
}

void WeaponLauncher::drawMarker(const SceneObject& target, const engine::Texture& tex) const {
    const Vec3 sp = cam->worldToScreenPoint(target.transform().position());
    const float w = static_cast<float>(tex.width());
    const float h = static_cast<float>(tex.height());
    const float guiY = static_cast<float>(engine::Screen::height()) - sp.y;
    engine::Gui::drawTexture({sp.x - w / 2, guiY - h / 2, w, h}, tex);
}

void WeaponLauncher::onGUI() {
    if (!Seeker || !ShowHUD || !cam) return;
    // Nothing over the pause panel, a dialog or an outcome screen (they switch the crosshair off), nor
    // while the game stands still behind the opening panel or the guide.
    if (engine::Time::timeScale() <= 0 || (crosshair && !crosshair->enabled())) return;
    if (Target && !TargetLockedTexture.empty())
        if (auto locked = engine::guiTexture(TargetLockedTexture)) drawMarker(*Target, *locked);
    if (TargetLockOnTexture.empty()) return;
    // Every target in range and in a cone a little wider than the lock's gets a marker; the launcher's own
    // pose is read once, each target's position once, the marker's texture at the first marker.
    std::shared_ptr<engine::Texture> marker;
    bool looked = false;
    const engine::Transform& self = transform();
    const targeting::Cone cone{self.position(), self.forward(), AimDirection - 0.1f, DistanceLock};
    targeting::Policy policy;
    policy.apexCounts = false;
    for (const auto& tag : TargetTag) {
        const bool drawn = targeting::forEachInCone(scene(), tag, cone, policy, [&](SceneObject& o, float) {
            if (!looked) {
                marker = engine::guiTexture(TargetLockOnTexture);
                looked = true;
                if (!marker) return false;  // a name the texture library does not know: no markers
            }
            const Vec3 sp = cam->worldToScreenPoint(o.transform().position());
            lockOnPoints_.emplace_back(sp.x, static_cast<float>(engine::Screen::height()) - sp.y);
            return true;
        });
        if (!drawn) return;
    }
    drawLockOnMarkers(marker.get());
}

void WeaponLauncher::drawLockOnMarkers(const engine::Texture* tex) {
    // Markers that would overlap are drawn as one, with the number it stands for.
    if (tex && !lockOnPoints_.empty()) {
        const float w = static_cast<float>(tex->width());
        const float h = static_cast<float>(tex->height());
        for (const TargetMarkers::Group& g : TargetMarkers::merge(lockOnPoints_, std::max(w, h) * 0.8f)) {
            engine::Gui::drawTexture({g.at.x - w / 2, g.at.y - h / 2, w, h}, *tex);
            if (g.count < 2) continue;
            const std::string n = "x" + std::to_string(g.count);
            hud::outlinedText({g.at.x + w * 0.3f, g.at.y - h / 2 - 18, w, 20}, n, 18,
                              engine::TextAnchor::LowerLeft, engine::Vec4(1, 0.85f, 0.3f, 1), true);
        }
    }
    lockOnPoints_.clear();
}

}  // namespace game
