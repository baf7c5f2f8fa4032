// Mission results: the star rule at its edges, bests per variant that only get better, and the card that
// shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/MissionResults.h"
#include "game/flow/ResultsCard.h"

namespace {

using game::GlobalGameState;
using game::MissionResult;
using game::MissionResults;
using game::mission::EnemyKind;
using game::mission::MissionEvents;
using game::mission::Weapon;

class MissionResultsTest : public ::testing::Test {
  protected:
    // The bests are kept per variant under the current scene's number, so 4 here leads to keys
    // such as "BestStars4".
    void SetUp() override {
        engine::Settings::setStore(store.get());
        engine::Time::reset();
        game::GlobalEngine::currentScene = 4;
    }
    // The settings only hold a pointer to the fixture's store, which is about to die, so it is
    // detached first. Health is static too and goes back to full for the tests that follow.
    void TearDown() override {
        engine::Settings::setStore(nullptr);
        engine::Time::reset();
        GlobalGameState::myhealth = GlobalGameState::maxHealth;
    }
    // One mission: `seconds` long, ending with `health` left, `hits` of `shots` gun shots.
    MissionResult play(bool cleared, float health, double seconds, float par, int shots = 0, int hits = 0) {
        // The clock is set by hand, so a mission takes no frames. It stands at 0 before begin()
        // and at `seconds` before settle(), which takes the time and the health as they are at
        // that moment; setting either one later would miss the result.
        engine::Time::state().time = 0;
        MissionResults::begin();
        MissionResults::setPar(par);
        for (int i = 0; i < shots; ++i) MissionEvents::shotFired(Weapon::Gun);
        for (int i = 0; i < hits; ++i) MissionEvents::shotHit(Weapon::Gun, EnemyKind::Truck, engine::Vec3(0));
        GlobalGameState::myhealth = health;
        engine::Time::state().time = seconds;
        MissionResults::settle(cleared);
        return MissionResults::current();
    }
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
};

TEST_F(MissionResultsTest, StarsFollowHealthLeftAndThePar) {
    struct Case {
        const char* what;
        bool cleared;
        float health;
        double time;
        float par;
        int stars;
    };
    const double frame = 1.0 / 60.0;
    // Health is out of 1000. A clear earns one star, half the health a second, and three quarters
    // within the par the third: 750 at 120 s gives three, 749 at 60 s only two. A par of 0 means
    // there is none, which puts the third star out of reach.
    const Case cases[] = {
        {"a failure earns none, however well flown", false, 1000, 10, 120, 0},
        {"a clear with less than half left", true, 499, 60, 120, 1},
        {"exactly half left", true, 500, 60, 120, 2},
        {"just under three quarters", true, 749, 60, 120, 2},
        {"exactly three quarters, on the par", true, 750, 120, 120, 3},
        {"three quarters, par exceeded by one frame", true, 750, 120 + frame, 120, 2},
        {"full health on a map without a par", true, 1000, 10, 0, 2},
        {"shot down below zero", false, -40, 30, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the bests of the row before, so each case starts from an empty store.
        store->deleteAll();
        const MissionResult r = play(c.cleared, c.health, c.time, c.par);
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.outcome, c.cleared ? MissionResult::Outcome::Cleared : MissionResult::Outcome::Failed);
        // Matters for the last row, where -40 health has to come out as 0.
        EXPECT_GE(r.healthLeft, 0.0f);
    }
}

TEST_F(MissionResultsTest, TheFirstOutcomeSettlesTheMission) {
    engine::Time::state().time = 0;
    MissionResults::begin();
    GlobalGameState::myhealth = 900;
    engine::Time::state().time = 50;
    MissionResults::settle(true);
    GlobalGameState::myhealth = 0;  // shot down during the clear's wait
    engine::Time::state().time = 51;
    MissionResults::settle(false);
    // The result keeps the values of the first settle: 50 s rather than 51, and 900 of 1000 health
    // as 0.9.
    const MissionResult r = MissionResults::current();
    EXPECT_TRUE(r.cleared());
    EXPECT_FLOAT_EQ(r.time, 50);
    EXPECT_FLOAT_EQ(r.healthLeft, 0.9f);
}

TEST_F(MissionResultsTest, BestsOnlyGetBetterAndANewBestSaysWhich) {
    MissionResult r = play(true, 800, 100, 120, 10, 5);  // 3 stars, 1:40, 50%
    EXPECT_TRUE(r.newBestStars && r.newBestTime && r.newBestAccuracy);
    EXPECT_EQ(r.bestStars, 3);

    r = play(true, 300, 150, 120, 10, 1);  // worse in every way
    EXPECT_EQ(r.stars, 1);
    EXPECT_FALSE(r.newBest());
    EXPECT_EQ(r.bestStars, 3);
    EXPECT_FLOAT_EQ(*r.bestTime, 100);
    EXPECT_FLOAT_EQ(*r.bestAccuracy, 0.5f);

    // 20 seconds and ten hits out of ten would beat both bests if the mission had been cleared.
    r = play(false, 0, 20, 120, 10, 10);  // a failure counts for nothing
    EXPECT_FALSE(r.newBest());

    // 600 health earns two stars, and 1 of 4 is 25% against the best of 50%. Each best is kept by
    // itself, so the record ends up with the stars and aim of the first run and the time of this
    // one.
    r = play(true, 600, 90, 120, 4, 1);  // faster, but fewer stars and a worse aim
    EXPECT_TRUE(r.newBestTime);
    EXPECT_FALSE(r.newBestStars || r.newBestAccuracy);
    const MissionResults::Best b = MissionResults::best(4);
    EXPECT_EQ(b.stars, 3);
    EXPECT_FLOAT_EQ(*b.time, 90);
    EXPECT_FLOAT_EQ(*b.accuracy, 0.5f);
    EXPECT_EQ(store->getInt("BestStars4"), 3);
    // The store holds whole numbers: the time in milliseconds, 90 s as 90000, and the accuracy in
    // thousandths, 0.5 as 500.
    EXPECT_EQ(store->getInt("BestTime4"), 90000);
    EXPECT_EQ(store->getInt("BestAccuracy4"), 500);
    EXPECT_EQ(MissionResults::best(5).stars, 0);  // each variant keeps its own
}

TEST_F(MissionResultsTest, TheCardShowsTimeParAccuracyKillsStarsAndTheNewBest) {
    engine::Engine eng;
    engine::SceneObject& root = eng.scene().create("UI Root");
    root.addComponent<engine::UIRoot>();
    engine::SceneObject& panel = eng.scene().create("Complete", &root);
    panel.addComponent<engine::UIPanel>();
    auto* card = panel.addComponent<game::ResultsCard>();
    // The store is empty, so this three-star clear is a new best in all three: 760 health is above
    // 750 and 125.34 s is within 150. Rockets were never fired, so their line shows a dash instead
    // of a share of zero shots.
    play(true, 760, 125.34, 150, 8, 2);
    MissionEvents::enemyKilled(EnemyKind::Boat, engine::Vec3(0));  // after the outcome: not on the card
    eng.frame(1 / 60.f);
    const std::vector<std::string> lines = card->lines();
    for (const char* want :
         {"TIME 2:05.3   PAR 2:30.0", "HEALTH LEFT 76%", "BEST 3 STARS   2:05.3   25%",
          "NEW BEST: STARS, TIME, ACCURACY", "ACCURACY 25%", "GUN  2/8  25%", "ROCKETS  0/0  -", "KILLS 0"}) {
        SCOPED_TRACE(want);
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end());
    }
    // Tenths are rounded, not cut off: 61.96 becomes 62.0, where cutting would give 1:01.9.
    EXPECT_EQ(game::ResultsCard::clockText(61.96f), "1:02.0");
}

}  // namespace
