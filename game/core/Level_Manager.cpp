/*
 * Takes a mission's enemy total from a fixed table, shows how many are left and, once none are,
 * settles the mission as cleared and brings up the complete panel. The count is a static that
 * enemy deaths lower from elsewhere, so update polls it. The map's par goes to MissionResults in
 * awake because settling a clear in update reads it.
 */
#include "game/core/Level_Manager.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Settings.h"
#include "engine/widgets/UILabel.h"
#include "game/core/MissionResults.h"
#include "game/ui/AdScript.h"

namespace game {

ENGINE_DEFINE_COMPONENT(Level_Manager, t) {
    t.field("leaveEnemyCount", &Level_Manager::leaveEnemyCount);
    t.field("missionClearFlag", &Level_Manager::missionClearFlag);
    t.field("subcontrols", &Level_Manager::subcontrols);
    t.field("levelcomplete", &Level_Manager::levelcomplete);
    t.field("par", &Level_Manager::par, {0, 100000});
}

void Level_Manager::awake() {
    engine::SettingsStore& store = engine::Settings::store();
    const int mission = store.getInt("Levels", 0);
    if (mission >= 1 && mission <= 10) {
        enemyCount = kEnemyTotals[mission - 1];
        // Missions 2, 4 and 5 do not record their total; nothing reads the key.
        if (mission != 2 && mission != 4 && mission != 5) store.setInt("Enemy", enemyCount);
    } else {
        engine::Log::warning(engine::str("no mission number stored under \"Levels\" (", mission,
                                         "): the enemy count stays at ", enemyCount));
    }
    // Without a valid mission number the static keeps its last value, and a value above zero still
    // arms the clear.
    armed_ = enemyCount > 0;
    MissionResults::setPar(par);
    showCount();
}

void Level_Manager::update() {
    showCount();
    if (enemyCount > 0) armed_ = true;
    if (enemyCount > 0 || missionClearFlag || !armed_) return;

    // Health and time are measured here. A mission already settled as failed keeps that result,
    // yet the steps below still run.
    MissionResults::settle(true);  // before the complete panel and its card come up
    if (subcontrols) subcontrols->setActive(false);
    if (engine::SceneObject* root = scene().find("UI Root"))
        root->sendMessage("MissionClear");  // answered at once, before the panel shows
    else
        engine::Log::error("mission clear: no \"UI Root\" in the scene");
    if (levelcomplete) levelcomplete->setActive(true);
    missionClearFlag = true;
    if (AdScript::adScript) AdScript::adScript->ShowAdOnLevelCompleteOrPause();
}

void Level_Manager::showCount() {
    if (leaveEnemyCount) leaveEnemyCount->setText("  " + std::to_string(enemyCount));
}

}  // namespace game
