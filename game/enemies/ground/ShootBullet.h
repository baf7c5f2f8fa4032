#pragma once
// A barrel of an anti-aircraft gun, truck or ship. While the helicopter is within range (by `kind`) and
// nothing but the helicopter is in the way, it fires bursts of aimed, scattered shots with rests between
// them: about 5 shots in a second, then 2 s of rest, at the defaults. The shots are copies of `bullet`
// that belong to the barrel's vehicle; the helicopter's own hit handling takes the damage. Frame step,
// on the game clock, so nothing fires while time stands.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class ShootBullet : public engine::Component {
    ENGINE_COMPONENT(ShootBullet)
  public:
    engine::Ref<engine::SceneObject> player;  // "Player" when left empty
    engine::TemplateRef bullet;
    float rndRange = 3;          // radius of the scatter added to the aim, in units
    float shootInterval = 0.2f;  // a shot needs strictly more than this since the last one
    float shootDuringTime = 1;   // length of a burst
    float shootRestTime = 2;     // length of a rest
    int kind = 0;                // 0: destroyer range (200), 1: boat range (150); others never fire

    float range() const { return shootableDistance; }
    bool resting() const { return restFlag; }

    void start() override;
    void update() override;

  private:
    // Whether this frame could change anything: a burst or rest ending, or a shot being due.
    bool somethingDue(float now) const;
    bool clearView(const engine::Vec3& from, const engine::Vec3& to) const;

    float shootableDistance = 0;
    engine::Ref<engine::SceneObject> vehicle_;  // its shots never strike it
    int playerLayer_ = -1;
    engine::Transform* myTransform = nullptr;
    // The rhythm: when the last rest began, how long the burst has run, when the last shot left.
    float lastRestTime = 0;
    float shootingTime = 0;
    float lastShootTime = 0;
    bool restFlag = false;
};

}  // namespace game
