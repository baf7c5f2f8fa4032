/*
 * Watches the distance each frame until the player is in range, then starts one waiting routine
 * for each list entry and stops watching. The routines wait side by side, so an absent jet leaves
 * a gap in the launches rather than moving the later ones forward.
 */
#include "game/enemies/air/SetFlyFlag.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

ENGINE_DEFINE_COMPONENT(SetFlyFlag, t) {
    t.field("mplayer", &SetFlyFlag::mplayer);
    t.field("f16_carrier", &SetFlyFlag::f16_carrier);
    t.routine("SetFly", &SetFlyFlag::SetFly);
}

void SetFlyFlag::start() {
    if (!mplayer) mplayer = scene().find("Player");
}

void SetFlyFlag::update() {
    if (activeFlag1 || !mplayer) return;
    const float d = engine::math::distance(mplayer->transform().position(), transform().position());
    if (d < kRange)
        activeFlag = true;
    else if (!activeFlag)
        return;
    for (int idx = 0; idx < static_cast<int>(f16_carrier.size()); ++idx) Setstarttime(idx);
    activeFlag1 = true;
}

void SetFlyFlag::Setstarttime(int idx) {
    startRoutine(SetFly(idx));
}

engine::Routine SetFlyFlag::SetFly(int idx) {
    co_await engine::waitSeconds(kLaunchInterval * static_cast<float>(idx));
    // Checked after the wait, because the list can have changed in the meantime.
    if (idx < 0 || idx >= static_cast<int>(f16_carrier.size())) co_return;
    // A jet shot down on the deck is gone: its launch simply does not happen.
    if (engine::SceneObject* jet = f16_carrier[static_cast<std::size_t>(idx)].get())
        jet->sendMessage("SetStart");
}

}  // namespace game
