/*
 * Reads the stored level number every frame and activates the matching panel, so a panel hidden
 * elsewhere comes back on the next update while the number stays the same. Nothing here hides a
 * panel.
 */
#include "game/flow/Main_Menu.h"

#include "engine/core/Fields.h"
#include "engine/platform/Settings.h"
#include "game/flow/FlowActions.h"

namespace game {

ENGINE_DEFINE_COMPONENT(Main_Menu, t) {
    t.field("Level1mission", &Main_Menu::Level1mission);
    t.field("Level2mission", &Main_Menu::Level2mission);
    t.field("Level3mission", &Main_Menu::Level3mission);
    t.field("Level4mission", &Main_Menu::Level4mission);
    t.field("Level5mission", &Main_Menu::Level5mission);
    t.field("Level6mission", &Main_Menu::Level6mission);
    t.field("Level7mission", &Main_Menu::Level7mission);
    t.field("Level8mission", &Main_Menu::Level8mission);
    t.field("Level9mission", &Main_Menu::Level9mission);
    t.field("Level10mission", &Main_Menu::Level10mission);
}

void Main_Menu::update() {
    const int n = engine::Settings::store().getInt("Levels");
    // Guards the array index below: 0 or 11 shows nothing, while 3 picks all[2], the Level3mission
    // panel.
    if (n < 1 || n > 10) return;
    engine::Ref<engine::SceneObject>* all[] = {&Level1mission, &Level2mission, &Level3mission, &Level4mission,
                                               &Level5mission, &Level6mission, &Level7mission, &Level8mission,
                                               &Level9mission, &Level10mission};
    flow::show(*all[n - 1]);
}

}  // namespace game
