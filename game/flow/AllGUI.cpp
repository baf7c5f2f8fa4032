/*
 * Runs the screens of the main menu and of a mission as one state machine around `currentState`.
 * Button handlers arrive as registered messages, while the back key is polled each frame and sent
 * to the handler that fits the state. Handlers move panels, set the time scale and sound, and
 * leave a scene by requesting another one by name; timed steps run as routines that set the next
 * state when they end. Sound and music flags, progress and the chosen variant live in
 * `GlobalEngine`, with copies of some in the settings store, so they carry over from one scene's
 * controller to the next. Many handlers check the state first, because a button and the back key
 * can act in the same frame.
 */
#include "game/flow/AllGUI.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/touch/TouchController.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/FlowActions.h"
#include "game/flow/StoreLinks.h"
#include "game/ui/AdScript.h"
#include "game/ui/OptionsMenu.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using GS = AllGUI::GameState;

// These names are matched as text. `startRoutine` is called with "CallSelectLevelFunc", "Fail" and
// "Clear", so renaming one of those routines here means changing its call as well.
ENGINE_DEFINE_COMPONENT(AllGUI, t) {
    t.field("objpanel", &AllGUI::objpanel);
    t.field("exitpanel", &AllGUI::exitpanel);
    t.field("guibuttons", &AllGUI::guibuttons);
    t.field("subcontrolss", &AllGUI::subcontrolss);
    t.field("touchablecontrol", &AllGUI::touchablecontrol);
    t.field("pausebutton", &AllGUI::pausebutton);
    t.field("pausepanel", &AllGUI::pausepanel);
    t.field("leevelcomplete", &AllGUI::leevelcomplete);
    t.field("leevelfailed", &AllGUI::leevelfailed);
    t.field("soundon", &AllGUI::soundon);
    t.field("soundoff", &AllGUI::soundoff);
    t.field("img1", &AllGUI::img1);
    t.field("img2", &AllGUI::img2);
    t.field("img3", &AllGUI::img3);
    t.field("img4", &AllGUI::img4);
    t.field("img5", &AllGUI::img5);
    t.field("img6", &AllGUI::img6);
    t.field("img7", &AllGUI::img7);
    t.field("img8", &AllGUI::img8);
    t.field("img9", &AllGUI::img9);
    t.field("img10", &AllGUI::img10);
    t.field("menupanel", &AllGUI::menupanel);
    t.field("Level1mission", &AllGUI::Level1mission);
    t.field("Level2mission", &AllGUI::Level2mission);
    t.field("Level3mission", &AllGUI::Level3mission);
    t.field("Level4mission", &AllGUI::Level4mission);
    t.field("Level5mission", &AllGUI::Level5mission);
    t.field("Level6mission", &AllGUI::Level6mission);
    t.field("Level7mission", &AllGUI::Level7mission);
    t.field("Level8mission", &AllGUI::Level8mission);
    t.field("Level9mission", &AllGUI::Level9mission);
    t.field("Level10mission", &AllGUI::Level10mission);
    t.field("levelselectpanel", &AllGUI::levelselectpanel);
    t.field("loadingSequence", &AllGUI::loadingSequence);
    t.field("missionbreifing10easy", &AllGUI::missionbreifing10easy);
    t.field("missionbreifing10medium", &AllGUI::missionbreifing10medium);
    t.field("missionbreifing10hard", &AllGUI::missionbreifing10hard);
    t.field("missionbreifing9easy", &AllGUI::missionbreifing9easy);
    t.field("missionbreifing9medium", &AllGUI::missionbreifing9medium);
    t.field("missionbreifing9hard", &AllGUI::missionbreifing9hard);
    t.field("missionbreifing8easy", &AllGUI::missionbreifing8easy);
    t.field("missionbreifing8hard", &AllGUI::missionbreifing8hard);
    t.field("missionbreifing8medium", &AllGUI::missionbreifing8medium);
    t.field("missionbreifing7easy", &AllGUI::missionbreifing7easy);
    t.field("missionbreifing7medium", &AllGUI::missionbreifing7medium);
    t.field("missionbreifing7hard", &AllGUI::missionbreifing7hard);
    t.field("missionbreifing6Easy", &AllGUI::missionbreifing6Easy);
    t.field("missionbreifing6Medium", &AllGUI::missionbreifing6Medium);
    t.field("missionbreifing6hard", &AllGUI::missionbreifing6hard);
    t.field("currentState", &AllGUI::currentState);
    t.field("loadingSequenceSeconds", &AllGUI::loadingSequenceSeconds);

    t.message("EnableGUIandControl", &AllGUI::EnableGUIandControl);
    t.message("DisableGUIandControl", &AllGUI::DisableGUIandControl);
    t.message("objfuntion", &AllGUI::objfuntion);
    t.message("playeroff", &AllGUI::playeroff);
    t.message("mission2setup", &AllGUI::mission2setup);
    t.message("pausesetup", &AllGUI::pausesetup);

    t.message("PressedPlayMainMenu", &AllGUI::PressedPlayMainMenu);
    t.routine("CallSelectLevelFunc", &AllGUI::CallSelectLevelFunc);
    t.message("pressedbackMainmenu", &AllGUI::pressedbackMainmenu);
    t.message("PressedBackSelectLevel", &AllGUI::PressedBackSelectLevel);
    t.message("SelectLevel", &AllGUI::SelectLevel);
    t.message("PressedBackMissionBriefing", &AllGUI::PressedBackMissionBriefing);
    t.message("PressedBackMissionBriefing1", &AllGUI::PressedBackMissionBriefing1);
    t.message("PressedPlayMissionBriefing", &AllGUI::PressedPlayMissionBriefing);
    t.message("selectionlevel", &AllGUI::selectionlevel);
    t.message("selectionlevel6", &AllGUI::selectionlevel6);
    t.message("selectionlevel8", &AllGUI::selectionlevel8);
    t.message("selectionlevel9", &AllGUI::selectionlevel9);
    t.message("selectionlevel10", &AllGUI::selectionlevel10);
    t.message("backlevelpanel", &AllGUI::backlevelpanel);
    t.message("level1", &AllGUI::level1);
    t.message("level2", &AllGUI::level2);
    t.message("level3", &AllGUI::level3);
    t.message("level4", &AllGUI::level4);
    t.message("level5", &AllGUI::level5);
    t.message("level6", &AllGUI::level6);
    t.message("level7", &AllGUI::level7);
    t.message("level8", &AllGUI::level8);
    t.message("level9", &AllGUI::level9);
    t.message("level10", &AllGUI::level10);

    t.message("MissionFail", &AllGUI::MissionFail);
    t.routine("Fail", &AllGUI::Fail);
    t.message("MissionClear", &AllGUI::MissionClear);
    t.routine("Clear", &AllGUI::Clear);
    t.message("PressedReplayPause", &AllGUI::PressedReplayPause);
    t.message("PressedMenuPause", &AllGUI::PressedMenuPause);
    t.message("PressedReplayLevelFailed", &AllGUI::PressedReplayLevelFailed);
    t.message("PressedMenuLevelFailed", &AllGUI::PressedMenuLevelFailed);
    t.message("PressedNextLevelLevelClear", &AllGUI::PressedNextLevelLevelClear);
    t.message("PressedReplayLevelClear", &AllGUI::PressedReplayLevelClear);
    t.message("PressedMenuLevelClear", &AllGUI::PressedMenuLevelClear);

    t.message("PressedPause", &AllGUI::PressedPause);
    t.message("PressedResumePause", &AllGUI::PressedResumePause);
    t.message("PressedExit1", &AllGUI::PressedExit1);
    t.message("PressedYesExitGame1", &AllGUI::PressedYesExitGame1);
    t.message("PressedNoExitGame1", &AllGUI::PressedNoExitGame1);
    t.message("PressedExitMainMenu", &AllGUI::PressedExitMainMenu);
    t.message("PressedYesExitGame", &AllGUI::PressedYesExitGame);
    t.message("PressedNoExitGame", &AllGUI::PressedNoExitGame);
    t.message("SettingSound", &AllGUI::SettingSound);
    t.message("SettingMusic", &AllGUI::SettingMusic);
    t.message("PressedMore", &AllGUI::PressedMore);
    t.message("Pressedprivicy", &AllGUI::Pressedprivicy);
    t.message("PressedRate", &AllGUI::PressedRate);
}

namespace {

// Spring target for a panel out of view; 0 is in view. The sign picks the side: the level select
// goes to -2000 when a briefing comes in and to +2000 when the main menu returns.
constexpr float kAway = 2000.0f;
// With sound off, awake moves the "Music Audio" object to this height; with sound on it goes back
// to the origin.
constexpr float kListenerOffY = -10000.0f;

// For example 7 gives "Mission7Briefing". The springs and `variantOfBriefing` both build names
// here, so they cannot drift apart.
std::string briefingName(int n) {
    return "Mission" + std::to_string(n) + "Briefing";
}

}  // namespace

// There is no default case, so a compiler that warns about unhandled enum values points here when
// a state is added. A number outside the enum, which a plain integer behind the type can hold,
// gives an empty string.
const char* AllGUI::stateName(GameState s) {
    switch (s) {
        case GS::MainMenu:
            return "MainMenu";
        case GS::Exit:
            return "Exit";
        case GS::LevelSelect:
            return "LevelSelect";
        case GS::InGame:
            return "InGame";
        case GS::Pause:
            return "Pause";
        case GS::Fail:
            return "Fail";
        case GS::Complete:
            return "Complete";
        case GS::SequenceScreen:
            return "SequenceScreen";
        case GS::MissionBriefing:
            return "MissionBriefing";
        case GS::PreState:
            return "PreState";
    }
    return "";
}

// Works backwards from the name by building all 30 candidates and comparing whole strings:
// "Mission12Briefing" gives 12, while "Mission07Briefing" and "Mission31Briefing" give 0. Callers
// can therefore use the result directly as a condition.
int AllGUI::variantOfBriefing(const std::string& name) {
    for (int n = 1; n <= 30; ++n)
        if (name == briefingName(n)) return n;
    return 0;
}

// `i` must be 1 to 10, as the array index is i - 1 and nothing checks it. The result refers to the
// field itself, which can be an empty reference in a scene that does not use it.
Ref<SceneObject>& AllGUI::lockImage(int i) {
    Ref<SceneObject>* all[] = {&img1, &img2, &img3, &img4, &img5, &img6, &img7, &img8, &img9, &img10};
    return *all[i - 1];
}

Ref<SceneObject>& AllGUI::missionPanel(int i) {
    Ref<SceneObject>* all[] = {&Level1mission, &Level2mission, &Level3mission, &Level4mission,
                               &Level5mission, &Level6mission, &Level7mission, &Level8mission,
                               &Level9mission, &Level10mission};
    return *all[i - 1];
}

// ---- creation step and back key ----

void AllGUI::awake() {
    // Every scene with this controller starts frozen. A mission moves once `objfuntion` sets the
    // scale to 1; the main menu stays at 0, so waits there must count real time.
    engine::Time::setTimeScale(0);
    instance = Ref<AllGUI>(this);
    auidoListen = Ref<SceneObject>(scene().find("Music Audio"));
    SceneObject* listener = auidoListen.get();
    // Its source is the music: the options' music volume scales it, the effects volume the rest.
    if (listener)
        if (auto* music = listener->getComponent<engine::AudioSource>()) music->music = true;

    if (scene().name() == "main menu") {
        currentState = GS::MainMenu;
        auto& store = engine::Settings::store();
        // A key not stored yet counts as on; a stored value other than 1 counts as off.
        GlobalEngine::soundEnable = store.getInt("Sound", 1) == 1;
        if (listener)
            listener->transform().setLocalPosition(
                GlobalEngine::soundEnable ? engine::Vec3(0) : engine::Vec3(0, kListenerOffY, 0));
        // The switch's icons show the restored setting.
        flow::setShown(soundon, GlobalEngine::soundEnable);
        flow::setShown(soundoff, !GlobalEngine::soundEnable);
        // Must be read before the lock images are set, since they are worked out from it. Without
        // a stored value the progress is 1.
        GlobalEngine::maxLevel = store.getInt("MaxLevel", 1);
        applyLockImages();
        return;
    }

    // A mission takes the sound and music flags as they stand in `GlobalEngine` and does not read
    // the store for them.
    currentState = GS::InGame;
    if (GlobalEngine::soundEnable) {
        if (listener) listener->transform().setLocalPosition(engine::Vec3(0));
    } else {
        if (listener) listener->transform().setLocalPosition(engine::Vec3(0, kListenerOffY, 0));
        flow::show(soundoff);
        flow::show(soundon);
    }
    if (listener)
        if (auto* music = listener->getComponent<engine::AudioSource>())
            music->mute = !GlobalEngine::musicEnable;
}

// With k = 3 the test i > 4 hides images 1 to 4 and shows 5 to 10; with k = 9 all ten are hidden.
// At k = 0 nothing is touched, so the images stay as the scene set them.
void AllGUI::applyLockImages() {
    const int k = lockThresholdsReached(GlobalEngine::maxLevel);
    if (k == 0) return;
    for (int i = 1; i <= 10; ++i) flow::setShown(lockImage(i), i > k + 1);
}

void AllGUI::update() {
    // An open options screen takes the back key for itself (it closes back to the screen under it).
    if (!engine::Input::backPressed() || OptionsMenu::ownsBack()) return;
    // Each case sets the next state before calling the handler, because not every handler does so
    // itself: `PressedBackMissionBriefing1`, for one, leaves `currentState` alone. One press takes
    // one step, as the switch looks at the state only once.
    switch (currentState) {
        case GS::MainMenu:
            currentState = GS::Exit;
            PressedExitMainMenu();
            break;
        case GS::Exit:
            currentState = GS::MainMenu;
            PressedNoExitGame();
            break;
        case GS::LevelSelect:
            currentState = GS::MainMenu;
            PressedBackSelectLevel();
            break;
        case GS::InGame:
            // The opening panel waits for its own button; the mission-exit dialog takes the back key as
            // its "No". Only plain play pauses.
            if (shown(objpanel)) break;
            if (shown(exitpanel)) {
                PressedNoExitGame1();
                // `PressedNoExitGame1` brings back time, the pause texture and touch. The
                // crosshair and the two sounds that `freezeUnder` stopped return only through this
                // second call.
                PressedResumePause();
                break;
            }
            currentState = GS::Pause;
            PressedPause();
            break;
        case GS::Pause:
            currentState = GS::InGame;
            PressedResumePause();
            break;
        case GS::Fail:
            currentState = GS::MainMenu;
            PressedMenuLevelFailed();
            break;
        case GS::MissionBriefing:
            currentState = GS::LevelSelect;
            PressedBackMissionBriefing1();
            break;
        // In SequenceScreen and PreState a running routine is due to set the state, so a back
        // press is dropped rather than racing with it. The complete screen waits for its own
        // buttons.
        case GS::Complete:
        case GS::SequenceScreen:
        case GS::PreState:
            break;
    }
}

// ---- small screen helpers ----

void AllGUI::EnableGUIandControl() {
    flow::setTouchController(scene(), true);
}
void AllGUI::DisableGUIandControl() {
    flow::setTouchController(scene(), false);
}

// An empty reference counts as not shown, and so does an active panel under an inactive parent.
bool AllGUI::shown(const Ref<SceneObject>& panel) {
    const SceneObject* o = panel.get();
    return o && o->activeInHierarchy();
}

void AllGUI::objfuntion() {
    // The opening panel's button, covered by the pause panel, does not start play under it.
    if (currentState == GS::Pause) return;
    flow::hide(objpanel);
    // The mission has stood at time scale 0 since awake; this lets it run.
    engine::Time::setTimeScale(1);
}

void AllGUI::playeroff() {}

void AllGUI::mission2setup() {
    flow::hide(Level2mission);
}

// Silences the game through the listener volume, where `freezeUnder` pauses two named sounds.
// `PressedResumePause` undoes both ways. The state is not changed here.
void AllGUI::pausesetup() {
    engine::Time::setTimeScale(0);
    flow::show(pausepanel);
    setMissionControls(false);
    flow::setListenerVolume(0);
}

void AllGUI::setMissionControls(bool on) {
    flow::setShown(pausebutton, on);
    flow::setShown(touchablecontrol, on);
    flow::setShown(subcontrolss, on);
    flow::setShown(guibuttons, on);
}

// ---- level select and briefings ----

void AllGUI::PressedPlayMainMenu() {
    // Only from the main menu itself: the back key may have opened the exit dialog in this frame.
    if (currentState != GS::MainMenu) return;
    flow::hide(menupanel);
    flow::show(levelselectpanel);
    // Turns away a second press through the check above, so the routine is started once, and makes
    // `update` ignore the back key until the level select is in.
    currentState = GS::SequenceScreen;
    leveljao = 2;
    startRoutine("CallSelectLevelFunc", loadingSequenceSeconds);
}

engine::Routine AllGUI::CallSelectLevelFunc(float delayTime) {
    flow::show(loadingSequence);
    co_await engine::waitRealSeconds(delayTime);
    flow::hide(loadingSequence);
    // Level buttons answer from this point on, as `SelectLevel` refuses them in any other state.
    currentState = GS::LevelSelect;
    flow::spring(scene(), "SelectLevel", 0);
}

void AllGUI::pressedbackMainmenu() {
    flow::hide(levelselectpanel);
    flow::show(menupanel);
    // No state is set here: the reopened main menu's own awake starts it at MainMenu.
    flow::requestScene("main menu");
}

void AllGUI::PressedBackSelectLevel() {
    currentState = GS::MainMenu;
    flow::spring(scene(), "SelectLevel", kAway);
    flow::spring(scene(), "MainMenu", 0);
}

void AllGUI::SelectLevel(SceneObject* obj) {
    // A level button answers only on the level select: the back key may have left it in this frame.
    if (currentState != GS::LevelSelect) return;
    // A name that is no level button gives 0 and keeps the earlier choice, as does a null object.
    // The choice is stored before the progress check below, so `sellevel_` can hold a level that
    // was refused.
    if (obj)
        if (const int level = levelOfButton(obj->name())) sellevel_ = level;
    // With progress 3, button 4 ends here and nothing moves, while button 2 goes on and springs
    // "Mission2Briefing" into view.
    if (sellevel_ > GlobalEngine::maxLevel) return;
    flow::spring(scene(), "SelectLevel", -kAway);
    flow::spring(scene(), briefingName(sellevel_), 0);
    currentState = GS::MissionBriefing;
}

// The button passes the panel to send away; the back key has none to pass and uses
// `PressedBackMissionBriefing1` instead.
void AllGUI::PressedBackMissionBriefing(SceneObject* obj) {
    flow::spring(obj, kAway);
    flow::spring(scene(), "SelectLevel", 0);
    currentState = GS::LevelSelect;  // the state says what is shown
}

void AllGUI::PressedBackMissionBriefing1() {
    // Which briefing is open is not known here, so 1 to 7 are all sent away, in view or not.
    for (int i = 1; i <= 7; ++i) flow::spring(scene(), briefingName(i), kAway);
    flow::spring(scene(), "SelectLevel", 0);
}

void AllGUI::PressedPlayMissionBriefing(SceneObject* obj) {
    // With a null object or a name that is no briefing, the variant and "Levels" keep their
    // earlier values and the loading scene is still requested. "Mission12Briefing" makes the
    // current scene 12.
    if (obj)
        if (const int n = variantOfBriefing(obj->name())) {
            GlobalEngine::currentScene = n;
            // The mission's enemy total is read from "Levels" when its scene starts: keep it the map
            // of the variant started, whichever panel the player came through.
            engine::Settings::store().setInt("Levels", mapOfVariant(n));
        }
    // The main menu runs at scale 0, and the time scale is not tied to a scene, so it is set back
    // to 1 before leaving.
    engine::Time::setTimeScale(1);
    flow::requestScene("Loading");
    currentState = GS::InGame;
    // `flow::ads()` can return null, so each use in this file tests it first.
    if (auto* ad = flow::ads()) ad->ShowAdOnLevelCompleteOrPause();
}

// Shows the three difficulty panels of one level and hides the other twelve: 8 leaves only the
// level 8 easy, medium and hard panels on. A level outside 6 to 10 hides all fifteen.
void AllGUI::briefingGroup(int level) {
    struct Group {
        int level;
        Ref<SceneObject>*easy, *medium, *hard;
    };
    const Group groups[] = {
        {6, &missionbreifing6Easy, &missionbreifing6Medium, &missionbreifing6hard},
        {7, &missionbreifing7easy, &missionbreifing7medium, &missionbreifing7hard},
        {8, &missionbreifing8easy, &missionbreifing8medium, &missionbreifing8hard},
        {9, &missionbreifing9easy, &missionbreifing9medium, &missionbreifing9hard},
        {10, &missionbreifing10easy, &missionbreifing10medium, &missionbreifing10hard},
    };
    for (const Group& g : groups) {
        const bool on = g.level == level;
        flow::setShown(*g.easy, on);
        flow::setShown(*g.medium, on);
        flow::setShown(*g.hard, on);
    }
}

void AllGUI::selectionlevel6() {
    briefingGroup(6);
}
// The handler without a number is the one for level 7.
void AllGUI::selectionlevel() {
    briefingGroup(7);
}
void AllGUI::selectionlevel8() {
    briefingGroup(8);
}
void AllGUI::selectionlevel9() {
    briefingGroup(9);
}
void AllGUI::selectionlevel10() {
    briefingGroup(10);
}

void AllGUI::levelPanel(int n) {
    flow::hide(levelselectpanel);
    flow::show(missionPanel(n));
    // This value holds until a briefing is played, when `PressedPlayMissionBriefing` writes the
    // same key again from the variant.
    engine::Settings::store().setInt("Levels", n);
}

void AllGUI::backlevelpanel() {
    flow::show(levelselectpanel);
    // Hides all ten because the handler is not told which one was open.
    for (int i = 1; i <= 10; ++i) flow::hide(missionPanel(i));
}

// ---- mission outcomes ----

void AllGUI::MissionFail() {
    // Keeps the back key out until the `Fail` routine ends and sets Fail. The failed panel's own
    // buttons do not wait for that; they go by `failedPanelAnswers`.
    currentState = GS::PreState;
    startRoutine("Fail");
    DisableGUIandControl();
    if (auto* ad = flow::ads()) ad->ShowAdLevelFailORExitORLoading();
}

engine::Routine AllGUI::Fail() {
    flow::setListenerVolume(1);
    flow::show(leevelfailed);
    // Counted in game time, so a pause stretches it. It has to come before the time scale is set
    // to 0, or it would never end.
    co_await engine::waitSeconds(5);
    engine::Time::setTimeScale(0);
    flow::show(leevelfailed);
    flow::setCrosshair(scene(), false);
    // From here the back key acts as the panel's menu button.
    currentState = GS::Fail;
}

void AllGUI::MissionClear() {
    currentState = GS::PreState;
    // Raised before the routine starts, because the routine is what lowers it. While it is up, the
    // failed panel's replay and menu buttons do nothing, so leaving that way cannot cut off the
    // saving of progress.
    clearSettling_ = true;
    DisableGUIandControl();
    startRoutine("Clear");
}

engine::Routine AllGUI::Clear() {
    setMissionControls(false);
    // A game-time wait, so it must stay ahead of the freeze on the next line.
    co_await engine::waitSeconds(1);
    engine::Time::setTimeScale(0);
    flow::setCrosshair(scene(), false);
    GlobalEngine::maxLevel = raisedProgress(GlobalEngine::currentScene, GlobalEngine::maxLevel);
    // Progress only rises, also when another copy of the game has saved a higher one since this run read it.
    auto& store = engine::Settings::store();
    store.raiseInt("MaxLevel", GlobalEngine::maxLevel);
    // Reading back picks up a higher stored value: with 4 in memory and 6 in the store, the raise
    // leaves 6 and the progress in memory becomes 6.
    GlobalEngine::maxLevel = store.getInt("MaxLevel", GlobalEngine::maxLevel);
    flow::pauseAudio(scene(), "Player");
    flow::pauseAudio(scene(), "Music Audio");
    // Opens the complete panel's three buttons, which test for this state. It must come after the
    // store calls, so that no button can leave the scene with the progress unsaved.
    currentState = GS::Complete;
    clearSettling_ = false;
}

void AllGUI::loadMenu() {
    flow::requestScene("main menu");
}

namespace {
void removeTopRightBanner() {
    if (auto* ad = flow::ads()) ad->RemoveTopRightBanner();
}
}  // namespace

// Starts the mission over by requesting the running scene under its own name. The listener volume
// has to be put back here, since awake in the new scene does not set it; the time scale is set to
// 0 again there.
void AllGUI::replayFrom(const Ref<SceneObject>& panel) {
    flow::hide(panel);
    engine::Time::setTimeScale(1);
    flow::setListenerVolume(1);
    flow::requestScene(scene().name());
    currentState = GS::InGame;
}

// Takes the same steps as `replayFrom`, but opens the main menu and also removes the top right
// banner that belongs to a mission's screen.
void AllGUI::menuFrom(const Ref<SceneObject>& panel) {
    flow::hide(panel);
    engine::Time::setTimeScale(1);
    flow::setListenerVolume(1);
    loadMenu();
    currentState = GS::MainMenu;
    removeTopRightBanner();
}

void AllGUI::PressedReplayPause() {
    replayFrom(pausepanel);
}

void AllGUI::PressedMenuPause() {
    menuFrom(pausepanel);
}

bool AllGUI::failedPanelAnswers() const {
    // A failure stores nothing, so its panel answers from the moment it shows, during the failure's wait
    // too. Not while a clear is still settling (its progress is not stored yet), nor under the pause panel
    // or the mission-exit dialog (both can be opened over the panel the helicopter shows when it is shot
    // down).
    return !clearSettling_ && currentState != GS::Pause && !shown(exitpanel);
}

void AllGUI::PressedReplayLevelFailed() {
    if (!failedPanelAnswers()) return;
    replayFrom(leevelfailed);
}

void AllGUI::PressedMenuLevelFailed() {
    // When the back key leads here, `update` has already changed the state from Fail to MainMenu.
    // The check still passes, as Pause is the only state it refuses.
    if (!failedPanelAnswers()) return;
    menuFrom(leevelfailed);
}

// The complete panel is up from the clear on, but its buttons wait until the progress is stored.
void AllGUI::PressedNextLevelLevelClear() {
    if (currentState != GS::Complete) return;
    flow::hide(leevelcomplete);
    // The next mission is reached by way of the main menu. The flag is static, so it outlives this
    // scene's controller and is still set when the menu opens.
    nextjao = 1;
    loadMenu();
    currentState = GS::InGame;
    flow::setListenerVolume(1);
    removeTopRightBanner();
}

void AllGUI::PressedReplayLevelClear() {
    // Also stops a double press: `replayFrom` sets InGame, so a second call finds another state
    // and returns. The other two buttons of this panel are covered the same way.
    if (currentState != GS::Complete) return;
    replayFrom(leevelcomplete);
}

void AllGUI::PressedMenuLevelClear() {
    if (currentState != GS::Complete) return;
    menuFrom(leevelcomplete);
}

// ---- pause, exit, sound, music, links ----

void AllGUI::PressedPause() {
    if (auto* ad = flow::ads()) ad->ShowAdOnLevelCompleteOrPause();
    freezeUnder("UI Root/Camera/Pause");
    // The state goes to the controller on "UI Root", which need not be this object. `update` has
    // already set its own state before calling; a press of the pause button relies on this line.
    if (SceneObject* root = scene().find("UI Root"))
        if (auto* gui = root->getComponent<AllGUI>()) gui->currentState = GS::Pause;
}

// Undoes both ways of pausing: time, crosshair, pause texture, the two sounds and touch from
// `freezeUnder`, and the panel, mission controls and listener volume from `pausesetup`. What was
// not changed is simply set again to its normal value.
void AllGUI::PressedResumePause() {
    engine::Time::setTimeScale(1);
    setMissionControls(true);
    flow::hide(pausepanel);
    flow::setCrosshair(scene(), true);
    flow::setGuiTexture(scene(), "GUI/pause", true);  // hidden by the pause or the exit dialog
    flow::playAudio(scene(), "Player");
    flow::playAudio(scene(), "Music Audio");
    engine::Log::debug("Resume");
    EnableGUIandControl();
    currentState = GS::InGame;
    flow::setListenerVolume(1);
}

void AllGUI::PressedExit1() {
    // The state stays InGame under this dialog, which is why `update` tests `exitpanel` before it
    // treats a back press as a pause.
    freezeUnder("UI Root/Camera/Exit Game1");
}

void AllGUI::freezeUnder(const std::string& dialog) {
    flow::spring(scene(), dialog, 0);
    flow::setCrosshair(scene(), false);
    engine::Time::setTimeScale(0);
    flow::pauseAudio(scene(), "Player");
    flow::pauseAudio(scene(), "Music Audio");
    flow::setTouchController(scene(), false);
    flow::setGuiTexture(scene(), "GUI/pause", false);
}

void AllGUI::PressedYesExitGame1() {
    loadMenu();
    engine::Time::setTimeScale(1);
}

void AllGUI::PressedExitMainMenu() {
    // Set here too, because the on-screen button does not come through `update`.
    currentState = GS::Exit;
    // Shown in view: after the back key has sprung the dialog away it would otherwise stay off screen.
    flow::showInView(exitpanel);
    if (auto* ad = flow::ads()) {
        ad->ShowAdLevelFailORExitORLoading();
        ad->RemoveTopRightBanner();
        ad->ShowBottomRightBanner();
    }
}

// Closes the dialog over a mission and swaps the banners back, bottom right for top right.
// `currentState` is left alone, as the dialog never changed it.
void AllGUI::PressedNoExitGame1() {
    flow::hide(exitpanel);
    engine::Time::setTimeScale(1);
    if (auto* ad = flow::ads()) {
        ad->RemoveBottomRightBanner();
        ad->ShowTopRightBanner();
    }
    flow::setGuiTexture(scene(), "GUI/pause", true);  // the mission runs again: its pause icon is back
    EnableGUIandControl();
}

void AllGUI::PressedYesExitGame() {
    flow::quit();
}

void AllGUI::PressedNoExitGame() {
    currentState = GS::MainMenu;
    // The dialog is sprung out of view but not hidden, so it stays active; opening it again has to
    // move it back as well.
    flow::spring(scene(), "Exit Game", kAway);
    flow::spring(scene(), "MainMenu", 0);
}

void AllGUI::SettingSound() {
    GlobalEngine::soundEnable = !GlobalEngine::soundEnable;
    auto& store = engine::Settings::store();
    if (GlobalEngine::soundEnable) {
        // The main menu's awake compares this value with 1 to restore the switch and its icons.
        store.setInt("Sound", 1);
        flow::show(soundon);
        flow::hide(soundoff);
    } else {
        store.setInt("Sound", 0);
        flow::hide(soundon);
        flow::show(soundoff);
    }
}

void AllGUI::SettingMusic() {
    GlobalEngine::musicEnable = !GlobalEngine::musicEnable;
    engine::Settings::store().setInt("Music", GlobalEngine::musicEnable ? 1 : 0);
    // The source is reached through the object that awake found. If that is gone or has no source,
    // the flag and the stored value have still changed.
    if (SceneObject* listener = auidoListen.get())
        if (auto* music = listener->getComponent<engine::AudioSource>())
            music->setEnabled(GlobalEngine::musicEnable);
}

void AllGUI::PressedMore() {
    engine::Log::debug("More button Pressed");
    engine::UrlOpener::openUrl(links::publisherPage(links::kPublisherName));
}

void AllGUI::Pressedprivicy() {
    engine::Log::debug("privicy button Pressed");
    engine::UrlOpener::openUrl(links::kPrivacyPolicy);
}

void AllGUI::PressedRate() {
    engine::Log::debug("Rate button Pressed");
    engine::UrlOpener::openUrl(links::detailsPage(links::kPackageId));
}

}  // namespace game
