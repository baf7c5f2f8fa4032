#pragma once
// A launcher: the helicopter's gun, rocket pod and guided-missile rack, and the weapons of enemy jets.
// Shoot() may be called every frame; the launcher itself decides whether a shot leaves (rate of fire,
// magazine, the mission's ammunition counter of its name), spawns the projectiles at its muzzles toward
// the point under the crosshair, spends the ammunition and refreshes the ammunition display. With
// Seeker on it keeps a lock-on target, hands it to each guided missile and draws lock-on markers.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "game/weapons/WeaponBase.h"

namespace engine {
class AudioSource;
class Camera;
class Texture;
}  // namespace engine

namespace game {

class LeaveBullets;
class Crosshair;

class WeaponLauncher : public WeaponBase {
    ENGINE_COMPONENT(WeaponLauncher)
  public:
    // Normal shot: the projectile template, its muzzles (one projectile per muzzle per shot), the launch
    // force factor and the seconds before a fired projectile is removed.
    engine::TemplateRef Shell;
    std::vector<engine::Ref<engine::SceneObject>> ShellOuter;
    int ShellOutForce = 300;
    float ShellLifeTime = 4;
    // Seconds that must pass between shots.
    float FireRate = 0.1f;
    // Magazine.
    int Ammo = 10;
    int AmmoMax = 10;
    bool InfinityAmmo = false;
    float ReloadTime = 1;
    bool Reloading = false;
    float ReloadingProcess = 0;  // share of the reload still to run, 1 down to 0
    // Spread volley: NumBullet projectiles of Missile per shot from each of outlets 0 and 1.
    bool pl = false;
    engine::TemplateRef Missile;
    std::vector<engine::Ref<engine::SceneObject>> MissileOuter;
    int NumBullet = 1;
    float Spread = 0;
    // Lock-on.
    bool Seeker = false;
    float DistanceLock = 200;
    float TimeToLock = 2;       // seconds after a lost lock before a new one
    float AimDirection = 0.8f;  // least cosine between the launcher's forward axis and a target
    bool ShowHUD = true;
    std::string TargetLockOnTexture;  // names in the texture library
    std::string TargetLockedTexture;
    // Sounds: one of SoundGun at random per shot.
    std::vector<engine::ClipPtr> SoundGun;
    engine::ClipPtr SoundReloading;
    engine::ClipPtr SoundReloaded;

    // Asks for a shot.
    void Shoot();
    // How often a shot was asked for (the fire controls' tests read it).
    int shootCalls = 0;

    void awake() override;
    // Rests (see Component::rest) while it has nothing to spin, seek, hold or reload; Shoot wakes it.
    void update() override;
    void onGUI() override;

  private:
    // The mission counter of this launcher's name, or null when the name has none.
    int* missionCounter() const;
    engine::Vec3 aimVector() const;
    engine::SceneObject* spawn(const std::string& templ, const engine::Vec3& pos, const engine::Quat& rot);
    void spendMissionAmmo(int slot);
    // A projectile of the helicopter's own weapons, for the mission's shot count.
    void countShot(engine::SceneObject& projectile) const;
    void drawMarker(const engine::SceneObject& target, const engine::Texture& tex) const;
    void drawLockOnMarkers(const engine::Texture* tex);

    float nextFireTime = 0;
    float timetolockcount = 0;
    engine::Vec3 torqueTemp{0};
    float reloadTimeTemp = 0;
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<LeaveBullets> leaveBullet;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> camTransform;
    engine::Ref<engine::Camera> cam;
    engine::Ref<Crosshair> crosshair;
    std::vector<engine::Vec2> lockOnPoints_;  // this GUI pass's lock-on markers (GUI pixels)
};

}  // namespace game
