#pragma once
// Crash sensor of an enemy aircraft: striking something with one of its tags (the ground by default)
// plays a hit sound and deals its damage to the aircraft's own DamageManager, with what it struck as the
// killer, so that ground and water pick the ground impact or the splash.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class CrashContact : public engine::Component {
    ENGINE_COMPONENT(CrashContact)
  public:
    std::vector<std::string> Tags{"Terrain"};
    int DamageAmount = 100;
    std::vector<engine::ClipPtr> HitSounds;

    void onCollisionEnter(const engine::Collision& c) override;
};

}  // namespace game
