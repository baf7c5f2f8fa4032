// The level select and the briefings: the play button's loading sequence, level buttons and their
// locks, the briefing buttons that start a level variant, the loading scene and the level panels.
#include <functional>

#include "FlowFixture.h"
#include "engine/widgets/SpringPanel.h"
#include "game/flow/HandlerChain.h"
#include "game/flow/LoadScene.h"
#include "game/flow/VariantLock.h"

namespace flowtest {
namespace {

// Tests here build a bare main menu scene by hand, call the controller's button handlers directly
// and check the effects: its state, which panels are active or where their springs are heading,
// and what reached the store or the list of loads. menu() comes before any handler call, as it
// makes the panels and wires them to the controller. Progress and the chosen variant live in
// static GlobalEngine fields, so a test sets the ones it depends on itself. A requested scene load
// shows in `loads` after the next frame, hence the frame() between a handler and that check.
class LevelSelect : public FlowTest {
  protected:
    AllGUI& menu() {
        newScene("main menu");
        auto& gui = addController();
        gui.menupanel = ref(add("MainMenu"));
        gui.levelselectpanel = ref(add("SelectLevel"));
        // The level select and the briefings start parked at x 2000. The shown place is x 0, and
        // the level select moves on to -2000 when a briefing takes its place.
        gui.levelselectpanel->transform().setLocalPosition(engine::Vec3(2000, 0, 0));
        gui.loadingSequence = ref(add("Loading Sequence"));
        gui.loadingSequence->setActive(false);
        for (int i = 1; i <= 7; ++i)
            add("Mission" + std::to_string(i) + "Briefing")
                .transform()
                .setLocalPosition(engine::Vec3(2000, 0, 0));
        frame();
        return gui;
    }
    // The spring target of the object, or -1 when no spring is running on it.
    float target(const std::string& name) {
        auto* sp = scene().find(name, true)->getComponent<engine::SpringPanel>();
        // -1 cannot be mistaken for a real target, since the panels move between -2000, 0 and
        // 2000. A disabled spring counts as none, so the target left in it is not read as a
        // running move.
        return sp && sp->enabled() ? sp->target.x : -1;
    }
    // 120 frames are two seconds at 60 frames a second, long enough for a panel to come to rest
    // exactly on its target, which the equality check on the position in the play test needs.
    void settle() { frames(120); }
};

TEST_F(LevelSelect, PlayShowsTheLoadingSequenceThenSpringsTheLevelSelectIn) {
    auto& gui = menu();
    // Half a second is 30 frames. The checks below fall at frame 26, still inside the wait, and at
    // frame 36, past it.
    gui.loadingSequenceSeconds = 0.5f;
    gui.PressedPlayMainMenu();
    EXPECT_FALSE(gui.menupanel->activeSelf());
    EXPECT_TRUE(gui.levelselectpanel->activeSelf());
    EXPECT_EQ(gui.currentState, GS::SequenceScreen);
    EXPECT_EQ(AllGUI::leveljao, 2);
    // The level select is active at once but has yet to move in; the loading sequence is looked
    // for only after a frame has run.
    frame();
    EXPECT_TRUE(gui.loadingSequence->activeSelf());
    // The menu is frozen: the wait runs on real time.
    ASSERT_EQ(engine::Time::timeScale(), 0);
    frames(25);
    EXPECT_EQ(gui.currentState, GS::SequenceScreen);
    frames(10);
    EXPECT_FALSE(gui.loadingSequence->activeSelf());
    EXPECT_EQ(gui.currentState, GS::LevelSelect);
    settle();
    EXPECT_EQ(gui.levelselectpanel->transform().localPosition().x, 0);
}

TEST_F(LevelSelect, LevelButtonsOpenTheirBriefing) {
    // The five plain names open briefings 1 to 5, while the five names with a number behind them
    // share briefing 6.
    const std::pair<const char*, int> cases[] = {
        {"Sea", 1},   {"Desert", 2},   {"ArabianCity", 3}, {"Snow", 4},   {"DarkOcean", 5},
        {"Sea 1", 6}, {"Desert 1", 6}, {"Sea 2", 6},       {"Snow 1", 6}, {"DarkOcean 1", 6}};
    for (auto [name, level] : cases) {
        SCOPED_TRACE(name);
        // Each case gets a fresh menu, so a spring started by the case before cannot satisfy the
        // target checks.
        auto& gui = menu();
        GlobalEngine::maxLevel = 6;
        gui.currentState = GS::LevelSelect;
        auto& button = add(name);
        gui.SelectLevel(&button);
        EXPECT_EQ(gui.sellevel(), level);
        EXPECT_EQ(gui.currentState, GS::MissionBriefing);
        EXPECT_EQ(target("SelectLevel"), -2000);
        EXPECT_EQ(target("Mission" + std::to_string(level) + "Briefing"), 0);
    }
}

TEST_F(LevelSelect, LockedLevelsChangeNothing) {
    auto& gui = menu();
    GlobalEngine::maxLevel = 1;
    gui.currentState = GS::LevelSelect;
    for (const char* name : {"Desert", "DarkOcean", "Snow 1"}) {
        gui.SelectLevel(&add(name));
        EXPECT_EQ(gui.currentState, GS::LevelSelect) << name;
        // The unchanged state alone would not show a panel that slid away; having no spring on the
        // level select proves that the press was refused before any movement began.
        EXPECT_EQ(target("SelectLevel"), -1);
    }
    gui.SelectLevel(&add("Sea"));
    EXPECT_EQ(gui.currentState, GS::MissionBriefing);
    EXPECT_EQ(target("Mission1Briefing"), 0);
}

TEST_F(LevelSelect, AnUnknownButtonKeepsThePreviousChoice) {
    auto& gui = menu();
    GlobalEngine::maxLevel = 30;
    gui.currentState = GS::LevelSelect;
    gui.SelectLevel(&add("sea"));  // names are compared exactly
    EXPECT_EQ(gui.sellevel(), 0);
    // The state is put back by hand, because this test makes no claim about the state after an
    // unknown name with nothing chosen yet.
    gui.currentState = GS::LevelSelect;
    gui.SelectLevel(&add("Snow"));
    settle();
    gui.PressedBackMissionBriefing(scene().find("Mission4Briefing"));
    EXPECT_EQ(gui.currentState, GS::LevelSelect);  // the level select is what is shown
    EXPECT_EQ(target("Mission4Briefing"), 2000);
    EXPECT_EQ(target("SelectLevel"), 0);
    settle();
    // An unknown name is not refused as a locked level is: the choice stays at 4 from the "Snow"
    // button, and that briefing springs in again.
    gui.SelectLevel(&add("Unknown"));
    EXPECT_EQ(gui.sellevel(), 4);
    EXPECT_EQ(target("Mission4Briefing"), 0);
}

TEST_F(LevelSelect, BriefingPlayRecordsTheVariantAndLoadsTheLoadingScene) {
    // Each map has three variants, so the map is (variant - 1) / 3 + 1 in whole numbers: 12 gives
    // 4, 13 gives 5 and 30 gives 10. 12 and 13 sit on either side of a map boundary.
    struct Case {
        const char* name;
        int variant;
        int map;
    } cases[] = {{"Mission1Briefing", 1, 1},
                 {"Mission12Briefing", 12, 4},
                 {"Mission13Briefing", 13, 5},
                 {"Mission30Briefing", 30, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& gui = menu();
        // Called for its side effect: it empties the record of ads, as the next line does for the
        // loads, so the checks see only what this press caused.
        takeAds();
        loads.clear();
        gui.PressedPlayMissionBriefing(&add(c.name));
        EXPECT_EQ(GlobalEngine::currentScene, c.variant);
        EXPECT_EQ(store->getInt("Levels"), c.map);  // the enemy total follows the map started
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(gui.currentState, GS::InGame);
        EXPECT_EQ(takeAds(), std::vector<std::string>{"ShowAdOnLevelCompleteOrPause"});
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
    }
}

TEST_F(LevelSelect, AnUnrecognisedBriefingKeepsTheVariant) {
    auto& gui = menu();
    // 7 and its map 3 differ from what a lax reading of the names below would give (31, 0 or 1),
    // so a name wrongly accepted would show. Letter case and a leading zero count, and null is
    // ignored too.
    GlobalEngine::currentScene = 7;
    store->setInt("Levels", 3);
    for (const char* name :
         {"Mission31Briefing", "Mission0Briefing", "mission1briefing", "Mission01Briefing", "Easy"})
        gui.PressedPlayMissionBriefing(&add(name));
    gui.PressedPlayMissionBriefing(nullptr);
    EXPECT_EQ(GlobalEngine::currentScene, 7);
    EXPECT_EQ(store->getInt("Levels"), 3);
}

TEST_F(LevelSelect, LoadingSceneLoadsTheLevelOfTheVariant) {
    // Ten scenes share 30 variants in blocks of three, and the valid cases are first or last in
    // their block: 3 is still "Sea" while 4 is already "Desert".
    const std::pair<int, const char*> cases[] = {
        {1, "Sea"},          {3, "Sea"},    {4, "Desert"},     {9, "ArabianCity"},
        {10, "Snow"},        {12, "Snow"},  {13, "DarkOcean"}, {16, "Sea 1"},
        {21, "Desert 1"},    {22, "Sea 2"}, {27, "Snow 1"},    {28, "DarkOcean 1"},
        {30, "DarkOcean 1"}, {0, ""},       {31, ""},          {-1, ""}};
    for (auto [variant, level] : cases) {
        SCOPED_TRACE(variant);
        // The variant has to be set before the frame below, in which the loader reads it and asks
        // for the level.
        GlobalEngine::currentScene = variant;
        newScene("Loading");
        add("Loader").addComponent<game::LoadScene>();
        loads.clear();
        frame();
        // Variants outside 1 to 30 must ask for no scene at all, rather than fall back to a first
        // or last level.
        if (*level)
            EXPECT_EQ(loads, std::vector<std::string>{level});
        else
            EXPECT_TRUE(loads.empty());
    }
}

TEST_F(LevelSelect, LevelPanelsAndTheirBackButton) {
    auto& gui = menu();
    engine::SceneObject* panels[10];
    engine::Ref<engine::SceneObject>* fields[] = {
        &gui.Level1mission, &gui.Level2mission, &gui.Level3mission, &gui.Level4mission, &gui.Level5mission,
        &gui.Level6mission, &gui.Level7mission, &gui.Level8mission, &gui.Level9mission, &gui.Level10mission};
    for (int i = 0; i < 10; ++i) {
        panels[i] = &add("Level" + std::to_string(i + 1) + "mission");
        panels[i]->setActive(false);
        *fields[i] = ref(*panels[i]);
    }
    // The array counts from 0, so level 7 is panels[6]. The handler also stores its number under
    // "Levels", the key that the briefing buttons write the map to.
    gui.level7();
    EXPECT_FALSE(gui.levelselectpanel->activeSelf());
    EXPECT_TRUE(panels[6]->activeSelf());
    EXPECT_EQ(store->getInt("Levels"), 7);
    gui.level2();
    EXPECT_TRUE(panels[6]->activeSelf());  // the others are not hidden here
    // Panels 7 and 2 are both open by now, so hiding just the one opened last would not pass the
    // check on all ten.
    gui.backlevelpanel();
    EXPECT_TRUE(gui.levelselectpanel->activeSelf());
    for (auto* p : panels) EXPECT_FALSE(p->activeSelf());
    gui.mission2setup();
    gui.pressedbackMainmenu();
    EXPECT_FALSE(gui.levelselectpanel->activeSelf());
    EXPECT_TRUE(gui.menupanel->activeSelf());
    frame();
    EXPECT_EQ(loads, std::vector<std::string>{"main menu"});
}

TEST_F(LevelSelect, DifficultyGroupsShowTheirThreeAndHideTheOtherTwelve) {
    auto& gui = menu();
    engine::Ref<engine::SceneObject>* groups[5][3] = {
        {&gui.missionbreifing6Easy, &gui.missionbreifing6Medium, &gui.missionbreifing6hard},
        {&gui.missionbreifing7easy, &gui.missionbreifing7medium, &gui.missionbreifing7hard},
        {&gui.missionbreifing8easy, &gui.missionbreifing8medium, &gui.missionbreifing8hard},
        {&gui.missionbreifing9easy, &gui.missionbreifing9medium, &gui.missionbreifing9hard},
        {&gui.missionbreifing10easy, &gui.missionbreifing10medium, &gui.missionbreifing10hard}};
    for (auto& group : groups)
        for (auto* r : group) *r = ref(add("Easy"));
    // The order must match `groups`, since h indexes both. selectionlevel, the one without a
    // number, belongs to the group of 7.
    const std::function<void()> handlers[5] = {[&] { gui.selectionlevel6(); }, [&] { gui.selectionlevel(); },
                                               [&] { gui.selectionlevel8(); }, [&] { gui.selectionlevel9(); },
                                               [&] { gui.selectionlevel10(); }};
    // The handlers run one after another on the same objects, so each must both reveal its own
    // three, hidden by the handler before it, and hide the three which that one left shown.
    for (int h = 0; h < 5; ++h) {
        handlers[h]();
        for (int g = 0; g < 5; ++g)
            for (int i = 0; i < 3; ++i) {
                const bool shown = (*groups[g][i])->activeSelf();
                EXPECT_EQ(shown, g == h) << "handler " << h << " group " << g;
            }
    }
}

TEST_F(LevelSelect, AChainedButtonRunsItsHandlersInOrderWithItsArgument) {
    auto& gui = menu();
    GlobalEngine::maxLevel = 30;
    gui.currentState = GS::LevelSelect;
    auto& button = add("Desert 1");
    auto* chain = button.addComponent<game::HandlerChain>();
    chain->target = ref(*scene().find("UI Root"));
    // Each handler leaves a trace of its own, so a skipped one would be noticed: SelectLevel the
    // state and the briefing's spring, selectionlevel the 7 and 6 groups, level7 the stored
    // number.
    chain->handlers = {"SelectLevel", "selectionlevel", "level7"};
    // SelectLevel goes by the name of the object it is given; "Desert 1" is what leads to briefing
    // 6.
    chain->argument = ref(button);
    auto& easy7 = add("Easy");
    auto& easy6 = add("Easy");
    gui.missionbreifing7easy = ref(easy7);
    gui.missionbreifing6Easy = ref(easy6);
    button.sendMessage("Run");
    EXPECT_EQ(gui.currentState, GS::MissionBriefing);
    EXPECT_EQ(target("Mission6Briefing"), 0);
    EXPECT_TRUE(easy7.activeSelf());
    EXPECT_FALSE(easy6.activeSelf());
    EXPECT_EQ(store->getInt("Levels"), 7);
}

TEST_F(LevelSelect, VariantLocksStayOverVariantsAboveTheProgress) {
    // The progress value itself is still open: with 5, variants 4 and 5 lose their lock and 6
    // keeps it. It is set before the frame in which the locks compare it with their variant.
    GlobalEngine::maxLevel = 5;
    newScene("main menu");
    engine::SceneObject* locks[3];
    for (int v = 4; v <= 6; ++v) {
        locks[v - 4] = &add("Lock");
        locks[v - 4]->addComponent<game::VariantLock>()->variant = v;
    }
    frame();
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_FALSE(locks[1]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf());
}

}  // namespace
}  // namespace flowtest
