#include "game/flow/main.h"

#include "engine/core/Fields.h"
#include "game/flow/AllGUI.h"
#include "game/flow/FlowActions.h"

namespace game {

ENGINE_DEFINE_COMPONENT(main, t) {
    t.field("menupanel", &main::menupanel);
    t.field("levelselectpanel", &main::levelselectpanel);
}

void main::start() {
    if (AllGUI::nextjao != 1 || AllGUI::leveljao != 2) return;
    flow::hide(menupanel);
    // The level select is a spring panel that waits off screen: bring it in, and let the back key
    // treat it as the level select it is.
    flow::showInView(levelselectpanel);
    if (AllGUI* gui = AllGUI::live(); gui && &gui->scene() == &scene())
        gui->currentState = AllGUI::GameState::LevelSelect;
}

}  // namespace game
