#pragma once
// The screen controller: one on "UI Root" of every mission scene and one in the main menu. It keeps the
// current screen state, the panels that menus and mission screens switch, the back key, and every
// button handler of the menus, the outcome screens, the pause panel and the settings.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace game {

class AllGUI : public engine::Component {
    ENGINE_COMPONENT(AllGUI)
  public:
    enum class GameState : std::int32_t {
        MainMenu = 0,
        Exit = 1,
        LevelSelect = 2,
        InGame = 3,
        Pause = 4,
        Fail = 5,
        Complete = 6,
        SequenceScreen = 7,
        MissionBriefing = 8,
        PreState = 9,
    };
    static const char* stateName(GameState s);

    // Panels and controls (set on the scene; a scene leaves empty those it does not use).
    engine::Ref<engine::SceneObject> objpanel;
    engine::Ref<engine::SceneObject> exitpanel;
    engine::Ref<engine::SceneObject> guibuttons;
    engine::Ref<engine::SceneObject> subcontrolss;
    engine::Ref<engine::SceneObject> touchablecontrol;
    engine::Ref<engine::SceneObject> pausebutton;
    engine::Ref<engine::SceneObject> pausepanel;
    engine::Ref<engine::SceneObject> leevelcomplete;
    engine::Ref<engine::SceneObject> leevelfailed;
    engine::Ref<engine::SceneObject> soundon;
    engine::Ref<engine::SceneObject> soundoff;
    engine::Ref<engine::SceneObject> img1, img2, img3, img4, img5, img6, img7, img8, img9, img10;
    engine::Ref<engine::SceneObject> menupanel;
    engine::Ref<engine::SceneObject> Level1mission, Level2mission, Level3mission, Level4mission,
        Level5mission, Level6mission, Level7mission, Level8mission, Level9mission, Level10mission;
    engine::Ref<engine::SceneObject> levelselectpanel;
    engine::Ref<engine::SceneObject> loadingSequence;
    engine::Ref<engine::SceneObject> missionbreifing10easy, missionbreifing10medium, missionbreifing10hard;
    engine::Ref<engine::SceneObject> missionbreifing9easy, missionbreifing9medium, missionbreifing9hard;
    engine::Ref<engine::SceneObject> missionbreifing8easy, missionbreifing8hard, missionbreifing8medium;
    engine::Ref<engine::SceneObject> missionbreifing7easy, missionbreifing7medium, missionbreifing7hard;
    engine::Ref<engine::SceneObject> missionbreifing6Easy, missionbreifing6Medium, missionbreifing6hard;
    GameState currentState = GameState::MainMenu;
    // Real-time seconds the loading sequence stays up before the level select comes in (the main menu
    // is frozen, so a wait in game time would never end there).
    float loadingSequenceSeconds = 1.0f;

    // The controller whose creation step ran last (missing once its scene is gone).
    static inline engine::Ref<AllGUI> instance;
    // Set by the mission-complete "next" button; read when the main menu opens.
    static inline std::int32_t nextjao = 0;
    // Set by the main menu's play button; read when the main menu opens.
    static inline std::int32_t leveljao = 0;
    // The live controller, or null (used by the run report).
    static AllGUI* live() { return instance.get(); }

    void awake() override;
    void update() override;

    // Screen-state helpers.
    void EnableGUIandControl();
    void DisableGUIandControl();
    void objfuntion();
    void playeroff();
    void mission2setup();
    void pausesetup();

    // Level select and briefings.
    void PressedPlayMainMenu();
    engine::Routine CallSelectLevelFunc(float delayTime);
    void pressedbackMainmenu();
    void PressedBackSelectLevel();
    void SelectLevel(engine::SceneObject* obj);
    void PressedBackMissionBriefing(engine::SceneObject* obj);
    void PressedBackMissionBriefing1();
    void PressedPlayMissionBriefing(engine::SceneObject* obj);
    void selectionlevel();
    void selectionlevel6();
    void selectionlevel8();
    void selectionlevel9();
    void selectionlevel10();
    void backlevelpanel();
    void level1() { levelPanel(1); }
    void level2() { levelPanel(2); }
    void level3() { levelPanel(3); }
    void level4() { levelPanel(4); }
    void level5() { levelPanel(5); }
    void level6() { levelPanel(6); }
    void level7() { levelPanel(7); }
    void level8() { levelPanel(8); }
    void level9() { levelPanel(9); }
    void level10() { levelPanel(10); }

    // Mission outcomes.
    void MissionFail();
    engine::Routine Fail();
    void MissionClear();
    engine::Routine Clear();
    void PressedReplayPause();
    void PressedMenuPause();
    void PressedReplayLevelFailed();
    void PressedMenuLevelFailed();
    void PressedNextLevelLevelClear();
    void PressedReplayLevelClear();
    void PressedMenuLevelClear();

    // Pause, exit, sound, music and links.
    void PressedPause();
    void PressedResumePause();
    void PressedExit1();
    void PressedYesExitGame1();
    void PressedNoExitGame1();
    void PressedExitMainMenu();
    void PressedYesExitGame();
    void PressedNoExitGame();
    void SettingSound();
    void SettingMusic();
    void PressedMore();
    void Pressedprivicy();
    void PressedRate();

    // The level of a level button's name (1..6), 0 when the name is none of the ten maps.
    static int levelOfButton(const std::string& name);
    // The level variant (1..30) named by "Mission<n>Briefing", 0 for any other name.
    static int variantOfBriefing(const std::string& name);
    // The level scene of a level variant 1..30; empty for any other value.
    static std::string sceneOfVariant(int variant);
    // The map (1..10) a level variant 1..30 is played on; 0 for any other value.
    static int mapOfVariant(int variant);
    // How many lock images the progress opens: hidden 1..k+1, shown k+2..10 (k 0: the scene's own).
    static int lockThresholdsReached(int maxLevel);
    // The progress after clearing `variant` with progress `maxLevel`.
    static int raisedProgress(int variant, int maxLevel);

    int sellevel() const { return sellevel_; }

  private:
    engine::Ref<engine::SceneObject>& lockImage(int i);
    engine::Ref<engine::SceneObject>& missionPanel(int i);
    void applyLockImages();
    static bool shown(const engine::Ref<engine::SceneObject>& panel);
    bool failedPanelAnswers() const;
    void levelPanel(int n);
    void briefingGroup(int level);
    void loadMenu();
    // The pause button, touch controls, sub-controls and weapon buttons, shown or hidden together.
    void setMissionControls(bool on);
    // Leaves an outcome or pause panel with the game running and heard again: the mission starts over,
    // or the main menu opens.
    void replayFrom(const engine::Ref<engine::SceneObject>& panel);
    void menuFrom(const engine::Ref<engine::SceneObject>& panel);
    // Springs the dialog in and freezes the mission under it: no time, crosshair, helicopter or music
    // sound, touch controls or pause texture.
    void freezeUnder(const std::string& dialog);

    engine::Ref<engine::SceneObject> auidoListen;
    std::int32_t sellevel_ = 0;
    bool clearSettling_ = false;  // from the clear until its progress is stored
};

}  // namespace game
