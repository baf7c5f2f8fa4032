/*
 * Requests the main menu from awake; the switch itself waits for the frame's end.
 */
#include "game/flow/LoadMainMenu.h"

#include "engine/core/Fields.h"
#include "game/flow/FlowActions.h"

namespace game {

ENGINE_DEFINE_COMPONENT(LoadMainMenu, t) {}

void LoadMainMenu::awake() {
    flow::requestScene("main menu");
}

}  // namespace game
