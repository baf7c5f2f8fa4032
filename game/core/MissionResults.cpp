/*
 * Times a mission, rates its outcome and keeps the bests per level variant in the settings store.
 * begin resets the tally and starts the clock; until settle runs, current measures afresh, and
 * afterwards it returns the frozen result. The state is static and outlives a scene, so begin has
 * to run for each mission before settle can take effect.
 */
#include "game/core/MissionResults.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"

namespace game {

namespace {

// No shots gives no value, which differs from 0, where shots were fired and none struck.
std::optional<float> share(int hits, int shots) {
    if (shots <= 0) return std::nullopt;
    return static_cast<float>(hits) / static_cast<float>(shots);
}

bool validVariant(int v) {
    return v >= 1 && v <= GlobalGameState::kLevelVariants;
}

}  // namespace

// Pools the counts instead of averaging the weapons: 90 of 100 and 0 of 10 give 90/110, about
// 0.82, not 0.45.
std::optional<float> MissionResult::accuracy() const {
    int hits = 0, shots = 0;
    for (int w = 0; w < mission::kWeapons; ++w) {
        hits += tally.hits[w];
        shots += tally.shots[w];
    }
    return share(hits, shots);
}

std::optional<float> MissionResult::accuracyOf(mission::Weapon w) const {
    return share(tally.hitsOf(w), tally.shotsOf(w));
}

// Both limits are inclusive: health 0.75 at 120 s with par 120 earns 3 stars, while 121 s earns 2.
int MissionResults::starsFor(bool cleared, float healthLeft, float time, float par) {
    if (!cleared) return 0;
    if (healthLeft >= 0.75f && par > 0 && time <= par) return 3;
    if (healthLeft >= 0.5f) return 2;
    return 1;
}

// The par is left alone, so it does not matter whether setPar runs before or after this.
void MissionResults::begin() {
    mission::MissionEvents::reset();
    started_ = true;
    startTime_ = engine::Time::time();
    result_ = MissionResult{};
}

MissionResult MissionResults::measure() {
    MissionResult r;
    r.variant = GlobalEngine::currentScene;
    r.time = started_ ? engine::Time::time() - startTime_ : 0;
    r.healthLeft = std::clamp(GlobalGameState::myhealth / GlobalGameState::maxHealth, 0.0f, 1.0f);
    r.par = par_;
    r.tally = mission::MissionEvents::tally();
    if (validVariant(r.variant)) {
        const Best b = best(r.variant);
        r.bestStars = b.stars;
        r.bestTime = b.time;
        r.bestAccuracy = b.accuracy;
    }
    return r;
}

void MissionResults::settle(bool cleared) {
    if (!started_ || settled()) return;
    MissionResult r = measure();
    r.outcome = cleared ? MissionResult::Outcome::Cleared : MissionResult::Outcome::Failed;
    r.stars = starsFor(cleared, r.healthLeft, r.time, r.par);
    // Must come before the copy into result_, because it fills in the bests and new-best marks of
    // r.
    if (cleared) recordBest(r);
    result_ = r;
}

MissionResult MissionResults::current() {
    return settled() ? result_ : measure();
}

std::string MissionResults::starsKey(int variant) {
    return "BestStars" + std::to_string(variant);
}
std::string MissionResults::timeKey(int variant) {
    return "BestTime" + std::to_string(variant);
}
std::string MissionResults::accuracyKey(int variant) {
    return "BestAccuracy" + std::to_string(variant);
}

MissionResults::Best MissionResults::best(int variant) {
    Best b;
    if (!validVariant(variant)) return b;
    const engine::SettingsStore& store = engine::Settings::store();
    b.stars = std::clamp(store.getInt(starsKey(variant), 0), 0, 3);
    // A missing key leaves the time empty, so a first clear counts as a best instead of competing
    // with 0.
    if (store.hasKey(timeKey(variant))) b.time = static_cast<float>(store.getInt(timeKey(variant))) / 1000.0f;
    if (store.hasKey(accuracyKey(variant)))
        b.accuracy = static_cast<float>(store.getInt(accuracyKey(variant))) / 1000.0f;
    return b;
}

void MissionResults::recordBest(MissionResult& r) {
    if (!r.cleared() || !validVariant(r.variant)) return;
    engine::SettingsStore& store = engine::Settings::store();
    const Best old = best(r.variant);
    // Stored as whole milliseconds and tenths of a percent; a new best must beat the stored figure.
    const int timeMs = static_cast<int>(std::lround(r.time * 1000.0f));
    // The three figures improve independently, so a variant's bests may come from different
    // clears.
    if (r.stars > old.stars) {
        store.setInt(starsKey(r.variant), r.stars);
        r.newBestStars = true;
    }
    // Both sides are rounded to milliseconds: 83.4564 s becomes 83456 and does not beat a stored
    // 83456.
    if (!old.time || timeMs < static_cast<int>(std::lround(*old.time * 1000.0f))) {
        store.setInt(timeKey(r.variant), timeMs);
        r.newBestTime = true;
    }
    // A clear without a shot has no accuracy and leaves the stored one as it was.
    if (const auto acc = r.accuracy()) {
        const int permille = static_cast<int>(std::lround(*acc * 1000.0f));
        if (!old.accuracy || permille > static_cast<int>(std::lround(*old.accuracy * 1000.0f))) {
            store.setInt(accuracyKey(r.variant), permille);
            r.newBestAccuracy = true;
        }
    }
    // Reading back gives r the stored bests, including those it did not beat.
    const Best now = best(r.variant);
    r.bestStars = now.stars;
    r.bestTime = now.time;
    r.bestAccuracy = now.accuracy;
}

}  // namespace game
