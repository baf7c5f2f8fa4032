/*
 * Freezes the game by setting the time scale to 0, which is also the value the shared press test
 * rejects, so a second press during the freeze does nothing.
 */
#include "game/flow/pause.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiTexture.h"
#include "engine/input/Input.h"

namespace game {

ENGINE_DEFINE_COMPONENT(pause, t) {}

bool pressedOnRunningTexture(const engine::Component& c) {
    if (!engine::Input::pointerDown()) return false;
    auto* texture = c.object().getComponent<engine::GuiTexture>();
    if (!texture || !texture->hitTest(engine::Input::pointerPosition())) return false;
    // Checked last, after the pointer and the texture have both matched.
    return engine::Time::timeScale() != 0;
}

void pause::update() {
    if (!pressedOnRunningTexture(*this)) return;
    engine::Time::setTimeScale(0);
    if (engine::SceneObject* root = scene().find("UI Root")) root->sendMessage("PressedPause");
}

}  // namespace game
