#pragma once
// The player's helicopter: turns the touch controls into flight and fire commands. The stick steers
// (yaw and pitch) in every physics step; the touch zones, read once per frame, push the helicopter
// forward or back and fire the three launchers. The rigid body does the moving: this component only
// adds forces, sets the orientation and keeps the altitude between 40 and 110.
// It also takes the enemy hits: health, its label and bar, damage smoke, the hit overlay, and the end
// of the mission when the helicopter is shot down or every ammunition stock is spent.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class ParticleEmitter;
class RigidBody;
class SceneObject;
class TouchController;
class Transform;
class UIImage;
class UILabel;
struct Collision;
}  // namespace engine

namespace game {

class GlobalGameState;
class HitOverlay;
class WeaponLauncher;

class PlayerControl : public engine::Component {
    ENGINE_COMPONENT(PlayerControl)
  public:
    static constexpr float kMinAltitude = 40.0f;
    static constexpr float kMaxAltitude = 110.0f;

    // Pitch in degrees at full stick deflection.
    float maxTilt = 50;
    // Fraction (clamped to 0..1) by which the orientation reaches its target in one physics step.
    float sensitivity = 10;
    // Factor of the forward/backward push.
    float forwardForce = 1;
    // Commanded orientation in degrees: (pitch, yaw, roll), blended as plain numbers.
    engine::Vec3 euler{0};
    engine::Transform* myTransform = nullptr;
    engine::Ref<WeaponLauncher> m_WeaponLauncher;   // rockets; found under "Player/weapon/Missile" if unset
    engine::Ref<WeaponLauncher> b_WeaponLauncher;   // gun; found under "Player/weapon/Bullet" if unset
    engine::Ref<WeaponLauncher> gm_WeaponLauncher;  // guided missiles; set by the designer
    // Health bar (its fill at creation is the full-health fill) and percentage label.
    engine::Ref<engine::UIImage> healthVal;
    engine::Ref<engine::UILabel> healthPer;
    // Screen overlay flashed on hits.
    engine::Ref<HitOverlay> hittedGUI;
    // Level-failed panel, shown when the helicopter is shot down.
    engine::Ref<engine::SceneObject> levlfailed;
    // Hidden when the helicopter is shot down: pause button, touch controls, sub-controls, weapon buttons.
    engine::Ref<engine::SceneObject> pausebutton;
    engine::Ref<engine::SceneObject> touchcontrrrl;
    engine::Ref<engine::SceneObject> subcontrolss;
    engine::Ref<engine::SceneObject> guibuttons;

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // One frame of touch input: pushes and fire. The second argument is not used.
    void ControlByTouch(engine::TouchController& ctrl, GlobalGameState& game);
    // One frame's push forward (or back at half strength) while its zone is pressed.
    void SetTriggerState(bool isPressed, bool isForward);

    float healthFill() const { return hVal; }

    // What one contact with an object of that name costs (0 for anything but enemy fire).
    static float hitDamage(const std::string& name);

  private:
    void keepAltitude();
    // `from`: where the projectile was when it struck.
    void takeHit(const std::string& name, const engine::Vec3& from);
    void shotDown();
    void shoot(engine::Ref<WeaponLauncher>& launcher, bool& reported, const char* which);

    float normalizedSpeed = 10;
    engine::Ref<engine::ParticleEmitter> pEmitter;
    float hVal = 0;
    engine::Ref<engine::RigidBody> body_;
    engine::Ref<engine::TouchController> controls_;  // read by the flight law
    bool missingReported_[3] = {false, false, false};
    bool outOfAmmoReported_ = false;
};

}  // namespace game
