/*
 * Maps GlobalEngine::currentScene to a level scene name and requests it; a value outside 1..30
 * requests nothing.
 */
#include "game/flow/LoadScene.h"

#include "engine/core/Fields.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/AllGUI.h"
#include "game/flow/FlowActions.h"

namespace game {

ENGINE_DEFINE_COMPONENT(LoadScene, t) {}

void LoadScene::awake() {
    const std::string level = AllGUI::sceneOfVariant(GlobalEngine::currentScene);
    if (!level.empty()) flow::requestScene(level);
}

}  // namespace game
