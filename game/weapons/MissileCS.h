#pragma once
// A trigger-held rocket pod: each shot is a pair of missiles from muzzles 0 and 1, turned as this
// component's object; the missiles' own movers fly them.
#include "engine/core/FieldCodec.h"
#include "game/weapons/HeldTriggerGun.h"

namespace game {

class MissileCS : public HeldTriggerGun {
    ENGINE_COMPONENT(MissileCS)
  public:
    engine::TemplateRef missileObj;

  protected:
    void launch() override;
};

}  // namespace game
