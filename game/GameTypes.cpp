// The game's component classes, registered so that scene files can name them. The class and field names are
// the ones the scene and template files use, odd spellings and all (main, pause, flameDestroy,
// enemyHealthBar, waterparticletime): they stay as they are on purpose, since renaming one breaks the
// content.
#include "game/GameTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/GameReport.h"
#include "game/core/Countdownmissile.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"
#include "game/damage/CrashContact.h"
#include "game/damage/Damage.h"
#include "game/damage/DamageControl.h"
#include "game/damage/DamageManager.h"
#include "game/damage/Explosion.h"
#include "game/damage/ExplosionObject.h"
#include "game/damage/FlightOnDead.h"
#include "game/damage/ScorchMark.h"
#include "game/damage/enemyHealthBar.h"
#include "game/damage/flameDestroy.h"
#include "game/damage/groundtrigger.h"
#include "game/damage/waterparticletime.h"
#include "game/damage/wwenemydead.h"
#include "game/enemies/air/AIController.h"
#include "game/enemies/air/DronePropellerRotate.h"
#include "game/enemies/air/FlightSystem.h"
#include "game/enemies/air/HelicopterBehaviour.h"
#include "game/enemies/air/HelicopterBehaviourF.h"
#include "game/enemies/air/SetFlyF16_Carrier.h"
#include "game/enemies/air/SetFlyFlag.h"
#include "game/enemies/ground/GroundEnemies.h"
#include "game/flow/AllGUI.h"
#include "game/flow/HandlerChain.h"
#include "game/flow/LevelButtonClicker.h"
#include "game/flow/LoadMainMenu.h"
#include "game/flow/LoadScene.h"
#include "game/flow/Main_Menu.h"
#include "game/flow/ResultsCard.h"
#include "game/flow/VariantLock.h"
#include "game/flow/VariantStars.h"
#include "game/flow/exitMission.h"
#include "game/flow/level_lock_unlock.h"
#include "game/flow/main.h"
#include "game/flow/pause.h"
#include "game/flow/soundsystem.h"
#include "game/player/CameraSmoothFollow.h"
#include "game/player/FlightView.h"
#include "game/player/HelicopterFade.h"
#include "game/player/HitOverlay.h"
#include "game/player/PlayerControl.h"
#include "game/ui/AdScript.h"
#include "game/ui/AmmoCounters.h"
#include "game/ui/FlightGuide.h"
#include "game/ui/FramesPerSecond.h"
#include "game/ui/GuiScale.h"
#include "game/ui/HudFeedback.h"
#include "game/ui/MusicIcons.h"
#include "game/ui/OptionsHud.h"
#include "game/ui/OptionsMenu.h"
#include "game/ui/Radar.h"
#include "game/ui/TargetMarkers.h"
#include "game/weapons/BulletCS.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/LeaveBullets.h"
#include "game/weapons/LeavesBullets2.h"
#include "game/weapons/MissileCS.h"
#include "game/weapons/MoverBullet.h"
#include "game/weapons/MoverGuideMissile.h"
#include "game/weapons/MoverMYMissile.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

// Hands each class's staticType() to the engine's registry and, along the way, gives the run
// report its screen state namer. It has to run before a scene that names these classes is loaded.
// Some code also finds classes by their registered names, as text, so the compiler does not notice
// when a rename breaks such a lookup.
void registerGameComponents() {
    // Bound by reference, since the types must land in the shared registry and not in a local
    // copy.
    auto& r = engine::TypeRegistry::instance();
    // core
    r.add(Countdownmissile::staticType());
    r.add(GlobalEngine::staticType());
    // The health, ammunition and table values are static members, so they belong to the class and
    // not to one component: the run report and the pilot bot read them without looking for an
    // instance.
    r.add(GlobalGameState::staticType());
    // The static enemyCount also tells CountedEnemies::refresh() when to gather again: a change
    // from 5 to 4 rebuilds the list, while an equal count in the same scene keeps it.
    r.add(Level_Manager::staticType());
    // flow
    r.add(AllGUI::staticType());
    // Lets the report name screen states without including the screen code. The cast does not
    // check its number, so stateName() receives whatever integer currentState holds, even one that
    // matches no enumerator. reportScreen() leaves out an empty result.
    setScreenStateNamer(
        [](int n) { return std::string(AllGUI::stateName(static_cast<AllGUI::GameState>(n))); });
    r.add(HandlerChain::staticType());
    r.add(LevelButtonClicker::staticType());
    r.add(LoadMainMenu::staticType());
    r.add(LoadScene::staticType());
    r.add(Main_Menu::staticType());
    r.add(VariantLock::staticType());
    r.add(VariantStars::staticType());
    r.add(ResultsCard::staticType());
    r.add(exitMission::staticType());
    r.add(level_lock_unlock::staticType());
    // A class may be called main because it lives in the game namespace, apart from the program's
    // entry point. Before "::" the compiler looks only for namespaces and types, so a function of
    // the same name, here or for pause, does not get in the way.
    r.add(main::staticType());
    r.add(pause::staticType());
    r.add(soundsystem::staticType());
    // player
    r.add(CameraSmoothFollow::staticType());
    r.add(FlightView::staticType());
    r.add(HelicopterFade::staticType());
    r.add(HitOverlay::staticType());
    // The pilot bot takes this component from the object named "Player". Once it has seen one,
    // losing it during a mission counts as being shot down and ends the bot's run after a short
    // tail.
    r.add(PlayerControl::staticType());
    // weapons
    r.add(BulletCS::staticType());
    // The pilot bot aims through this component. On a player without it, the bot logs an error and
    // stops.
    r.add(Crosshair::staticType());
    r.add(LeaveBullets::staticType());
    r.add(LeavesBullets2::staticType());
    r.add(MissileCS::staticType());
    r.add(MoverBullet::staticType());
    r.add(MoverGuideMissile::staticType());
    r.add(MoverMYMissile::staticType());
    r.add(WeaponController::staticType());
    r.add(WeaponLauncher::staticType());
    // damage
    r.add(CrashContact::staticType());
    r.add(Damage::staticType());
    r.add(DamageControl::staticType());
    // CountedEnemies matches this name as text: "DamageManager" maps to EnemyKind::Aircraft, and
    // so flies() is true. It also looks up the fields "Deed", "health" and "HP" by name. With the
    // class renamed here alone, kindOf() would return nothing and the aircraft would drop out of
    // the gathered list.
    r.add(DamageManager::staticType());
    r.add(Explosion::staticType());
    r.add(ExplosionObject::staticType());
    r.add(FlightOnDead::staticType());
    r.add(enemyHealthBar::staticType());
    r.add(flameDestroy::staticType());
    r.add(ScorchMark::staticType());
    r.add(groundtrigger::staticType());
    r.add(waterparticletime::staticType());
    r.add(wwenemydead::staticType());
    // enemies: air
    r.add(AIController::staticType());
    r.add(DronePropellerRotate::staticType());
    r.add(FlightSystem::staticType());
    r.add(HelicopterBehaviour::staticType());
    r.add(HelicopterBehaviourF::staticType());
    r.add(SetFlyF16_Carrier::staticType());
    r.add(SetFlyFlag::staticType());
    // ground and sea enemies
    registerGroundEnemyComponents();
    // ui
    r.add(AdScript::staticType());
    r.add(FramesPerSecond::staticType());
    r.add(GuiScale::staticType());
    r.add(AmmoCounters::staticType());
    r.add(FlightGuide::staticType());
    r.add(HudFeedback::staticType());
    r.add(MusicIcons::staticType());
    r.add(OptionsHud::staticType());
    r.add(TargetMarkers::staticType());
    r.add(OptionsMenu::staticType());
    // A new component needs a line like these. Without one the program still builds, but a scene
    // file naming the class finds no registered type.
    r.add(Radar::staticType());
}

}  // namespace game
