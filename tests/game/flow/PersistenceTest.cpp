// What the main menu does with stored values when it opens: privacy acceptance and banners, the
// status-key unlocks, reopening the level select after a mission, the chosen mission panel, and the
// unlock rule from a fresh store through a cleared mission back to the level select.
#include "FlowFixture.h"
#include "game/flow/LevelButtonClicker.h"
#include "game/flow/LoadMainMenu.h"
#include "game/flow/Main_Menu.h"
#include "game/flow/level_lock_unlock.h"
#include "game/flow/main.h"

namespace flowtest {
namespace {

// Opens the main menu repeatedly over one store and checks what its components make of the values
// found there. A test writes keys or static flags, builds a new scene, runs a frame so the
// components read them, then looks at panels, ads and the store. newScene() replaces the objects
// but neither the store nor static members, and that is how a test plays a later visit. Values
// left by an earlier case therefore have to be deleted or overwritten first.
class Persistence : public FlowTest {
  protected:
    // Builds a fresh menu in which the policy panel and all ten lock images are shown, so a hidden
    // one was hidden by the component. The locks share one name and are told apart by their
    // fields.
    game::level_lock_unlock& lockMenu() {
        newScene("main menu");
        auto* l = add("Menu Logic").addComponent<game::level_lock_unlock>();
        l->PrivicyPolicy = ref(add("Privacy Policy"));
        engine::Ref<engine::SceneObject>* imgs[] = {&l->img1, &l->img2, &l->img3, &l->img4, &l->img5,
                                                    &l->img6, &l->img7, &l->img8, &l->img9, &l->img10};
        for (auto* r : imgs) *r = ref(add("lock"));
        return *l;
    }
    static std::vector<bool> shown(game::level_lock_unlock& l) {
        std::vector<bool> out;
        for (auto* r :
             {&l.img1, &l.img2, &l.img3, &l.img4, &l.img5, &l.img6, &l.img7, &l.img8, &l.img9, &l.img10})
            out.push_back((*r)->activeSelf());
        return out;
    }
};

TEST_F(Persistence, FirstRunAsksForThePrivacyPolicyAndRemovesTheDefaultBanner) {
    auto& l = lockMenu();
    frame();
    EXPECT_TRUE(l.PrivicyPolicy->activeSelf());
    EXPECT_EQ(takeAds(), std::vector<std::string>{"RemoveBanner"});
    EXPECT_EQ(store->getInt("level"), 1);

    l.PrivicyAccept();
    EXPECT_FALSE(l.PrivicyPolicy->activeSelf());
    EXPECT_EQ(store->getInt("Add"), 1);
    EXPECT_EQ(takeAds(), std::vector<std::string>{"ShowTopRightBanner"});

    // Second visit with "Add" stored as 1: the policy panel closes by itself and the top right
    // banner is requested before the default one is removed.
    auto& again = lockMenu();
    frame();
    EXPECT_FALSE(again.PrivicyPolicy->activeSelf());
    EXPECT_EQ(takeAds(), (std::vector<std::string>{"ShowTopRightBanner", "RemoveBanner"}));
}

TEST_F(Persistence, StatusKeysOpenLevels) {
    // The level is one above the highest unlocked key, and images 2 up to that level are hidden.
    // With key 9 the level is 10 and images 2 to 10 go, but image 1 stays because key 1 is
    // missing; keys 1 and 3 give level 4 and hide images 1 to 4.
    struct Case {
        std::vector<int> unlocked;
        int level;
        const char* shown;  // lock images 1..10: 1 shown, 0 hidden (the scene starts with all shown)
    } cases[] = {{{}, 1, "1111111111"},
                 {{1}, 2, "0011111111"},
                 {{1, 3}, 4, "0000111111"},
                 {{2}, 3, "1001111111"},  // image 1 is hidden only by the first level's key
                 {{9}, 10, "1000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The store outlives the scene, so keys of the previous case would otherwise still open
        // levels.
        store->deleteAll();
        for (int n : c.unlocked) store->setString("level" + std::to_string(n) + "Status", "unlock");
        // The comparison is case-sensitive. If this value counted, the first four cases would all
        // reach level 6.
        store->setString("level5Status", "Unlock");  // not the marker
        auto& l = lockMenu();
        frame();
        EXPECT_EQ(store->getInt("level"), c.level);
        std::string got;
        for (bool b : shown(l)) got += b ? '1' : '0';
        EXPECT_EQ(got, c.shown);
    }
}

TEST_F(Persistence, TheMainMenuReopensTheLevelSelectAfterNext) {
    // Both flags have to be set: one alone leaves the main menu in front.
    struct Case {
        int nextjao, leveljao;
        bool reopen;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 2, false}, {1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nextjao) + "/" + std::to_string(c.leveljao));
        AllGUI::nextjao = c.nextjao;
        AllGUI::leveljao = c.leveljao;
        newScene("main menu");
        auto& gui = addController();
        auto* m = add("Menu Logic").addComponent<game::main>();
        m->menupanel = ref(add("MainMenu"));
        m->levelselectpanel = ref(add("SelectLevel"));
        // Starts out of view and hidden, so a reopened panel has to be both activated and moved to
        // 0.
        m->levelselectpanel->transform().setLocalPosition(engine::Vec3(2000, 0, 0));
        m->levelselectpanel->setActive(false);
        frame();
        EXPECT_EQ(m->menupanel->activeSelf(), !c.reopen);
        EXPECT_EQ(m->levelselectpanel->activeSelf(), c.reopen);
        EXPECT_EQ(gui.currentState, c.reopen ? GS::LevelSelect : GS::MainMenu);
        frames(120);
        if (c.reopen) {
            EXPECT_EQ(m->levelselectpanel->transform().localPosition().x, 0);
        }
    }
}

TEST_F(Persistence, TheStoredLevelKeepsItsMissionPanelShown) {
    // 0 and 11 match neither panel; 4 and 10 match one each.
    for (int levels : {0, 4, 10, 11}) {
        SCOPED_TRACE(levels);
        store->setInt("Levels", levels);
        newScene("main menu");
        auto* mm = add("Menu Logic").addComponent<game::Main_Menu>();
        mm->Level4mission = ref(add("Level4mission"));
        mm->Level10mission = ref(add("Level10mission"));
        mm->Level4mission->setActive(false);
        mm->Level10mission->setActive(false);
        frame();
        EXPECT_EQ(mm->Level4mission->activeSelf(), levels == 4);
        EXPECT_EQ(mm->Level10mission->activeSelf(), levels == 10);
        // Hidden again by hand: the component shows the panel in each frame, not just when the
        // menu opens, so the next frame brings it back.
        mm->Level4mission->setActive(false);
        frame();
        EXPECT_EQ(mm->Level4mission->activeSelf(), levels == 4);
    }
}

TEST_F(Persistence, LoadMainMenuAndLevelButtonClicker) {
    newScene("splash");
    add("Go").addComponent<game::LoadMainMenu>();
    frame();
    EXPECT_EQ(loads, std::vector<std::string>{"main menu"});

    // Campaigns 1 and 2 load fixed scenes whatever levelname says; with 3 the button's own
    // levelname, "Snow", is loaded.
    const std::pair<int, const char*> cases[] = {{1, "Level1"}, {2, "Level2"}, {3, "Snow"}};
    for (auto [campaign, scene] : cases) {
        newScene("main menu");
        auto* b = add("Level Button").addComponent<game::LevelButtonClicker>();
        b->loadcampaign = campaign;
        b->levelname = "Snow";
        // Gives 5, 6 and 7, a different number per case, so a value left in the store by the case
        // before cannot pass.
        b->loadlevel = 4 + campaign;
        frame();
        loads.clear();
        b->LoadLevel();
        EXPECT_EQ(store->getInt("currentLevel"), 4 + campaign);
        frame();
        EXPECT_EQ(loads, std::vector<std::string>{scene});
    }
}

TEST_F(Persistence, UnlockRuleFromAFreshStore) {
    // First opening: progress 1, only the first map opens.
    auto menu = [&]() -> AllGUI& {
        newScene("main menu");
        auto& gui = addController();
        for (int i = 1; i <= 7; ++i) add("Mission" + std::to_string(i) + "Briefing");
        add("SelectLevel");
        return gui;
    };
    {
        auto& gui = menu();
        frame();
        EXPECT_EQ(GlobalEngine::maxLevel, 1);
        // Set by hand in place of the button presses that lead here, since the creation step
        // leaves the state at MainMenu.
        gui.currentState = GS::LevelSelect;
        // The maps are picked by object name, in the order Sea, Desert, ArabianCity. With progress
        // 1 the second one must be refused.
        gui.SelectLevel(&add("Desert"));
        EXPECT_NE(gui.currentState, GS::MissionBriefing);
        gui.SelectLevel(&add("Sea"));
        EXPECT_EQ(gui.currentState, GS::MissionBriefing);
        gui.PressedPlayMissionBriefing(&add("Mission1Briefing"));
    }
    // The mission is cleared: progress 2 is stored.
    newScene("Sea");
    auto& mission = addController();
    frame();
    // Ends the opening freeze first, so the clear happens in running play. The 70 frames after it
    // are a little more than one second of game time.
    mission.objfuntion();
    mission.MissionClear();
    frames(70);
    EXPECT_EQ(store->getInt("MaxLevel"), 2);
    // A later run reads it back: the second map opens, the third does not.
    GlobalEngine::maxLevel = 0;
    auto& gui = menu();
    frame();
    EXPECT_EQ(GlobalEngine::maxLevel, 2);
    gui.currentState = GS::LevelSelect;
    gui.SelectLevel(&add("ArabianCity"));
    EXPECT_NE(gui.currentState, GS::MissionBriefing);
    gui.SelectLevel(&add("Desert"));
    EXPECT_EQ(gui.currentState, GS::MissionBriefing);
}

}  // namespace
}  // namespace flowtest
