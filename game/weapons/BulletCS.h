#pragma once
// A trigger-held gun: each shot is a pair of bullets from muzzles 0 and 1, slightly scattered, pushed
// along its own forward axis. Meant for on-screen buttons set up in a scene.
#include "engine/core/FieldCodec.h"
#include "game/weapons/HeldTriggerGun.h"

namespace game {

class BulletCS : public HeldTriggerGun {
    ENGINE_COMPONENT(BulletCS)
  public:
    engine::TemplateRef bullet;
    float spread = 0;
    float forceShoot = 300;

  protected:
    void launch() override;
};

}  // namespace game
