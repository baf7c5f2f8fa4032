#pragma once
// Flight of an unguided projectile (bullet, rocket). With Speed 0 its rigid body carries it: the launch
// force of the launcher, gravity and drag as the template sets them. With Speed above 0 it flies along
// its nose at that speed (enemy shots, which get no launch force), through its rigid body when it has
// one, else by moving its transform. It is removed LifeTime seconds after it was made.
#include "engine/core/Ref.h"
#include "game/weapons/WeaponBase.h"

namespace engine {
class RigidBody;
}

namespace game {

class MoverBullet : public WeaponBase {
    ENGINE_COMPONENT(MoverBullet)
  public:
    float Speed = 0;               // units per second along the nose; 0: leave the flight to the rigid body
    float LifeTime = 5;            // seconds before removal
    bool AlignToVelocity = false;  // keep the nose along the rigid body's path (rockets under gravity)

    void awake() override;
    void fixedUpdate() override;
    void update() override;

  private:
    // The object's rigid body, found at creation and looked for again only while there is none.
    engine::RigidBody* body();

    engine::Ref<engine::RigidBody> body_;
};

}  // namespace game
