/*
 * Polls each frame with the press test it shares with the pause button, but leaves the time scale
 * alone.
 */
#include "game/flow/exitMission.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "game/flow/pause.h"

namespace game {

ENGINE_DEFINE_COMPONENT(exitMission, t) {}

void exitMission::update() {
    if (!pressedOnRunningTexture(*this)) return;
    if (engine::SceneObject* root = scene().find("UI Root")) root->sendMessage("PressedExit1");
}

}  // namespace game
