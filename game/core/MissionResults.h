#pragma once
// How a mission went: its time, health left, accuracy per weapon, kills by kind and, for a clear, one to
// three stars. The mission starts with the mission scene (GlobalGameState's creation step) and settles
// at its first outcome (the clear, being shot down or running out of ammunition); a settled clear is
// weighed against the variant's bests in the settings store, which only ever get better.
//
// Stars: 1 for the clear, 2 when at least half of full health is left, 3 when at least three quarters
// is left and the time is within the map's par (the level's Level_Manager gives it; none: no third star).
#include <optional>
#include <string>

#include "game/core/MissionEvents.h"

namespace game {

struct MissionResult {
    enum class Outcome { None, Cleared, Failed };
    Outcome outcome = Outcome::None;
    int variant = 0;       // the level variant played, 1..30
    float time = 0;        // game seconds from the mission's start to its outcome (or until now)
    float healthLeft = 0;  // share of full health, 0..1
    float par = 0;         // the map's par in game seconds; 0: none
    mission::Tally tally;
    int stars = 0;  // 0 unless cleared
    // The variant's bests once this result is counted.
    int bestStars = 0;
    std::optional<float> bestTime;      // the fastest clear
    std::optional<float> bestAccuracy;  // the best share of shots that struck, 0..1, of a clear
    bool newBestStars = false, newBestTime = false, newBestAccuracy = false;

    bool cleared() const { return outcome == Outcome::Cleared; }
    bool newBest() const { return newBestStars || newBestTime || newBestAccuracy; }
    // Share of shots that struck a counted enemy, 0..1: all weapons, or one; none without a shot.
    std::optional<float> accuracy() const;
    std::optional<float> accuracyOf(mission::Weapon w) const;
};

class MissionResults {
  public:
    // The star rule.
    static int starsFor(bool cleared, float healthLeft, float time, float par);

    // A mission starts: counts back to zero, the clock starts.
    static void begin();
    // The map's par, from the level's data.
    static void setPar(float seconds) { par_ = seconds; }
    // The mission's first outcome settles it (later calls change nothing); a clear updates the bests.
    static void settle(bool cleared);

    static bool started() { return started_; }
    static bool settled() { return result_.outcome != MissionResult::Outcome::None; }
    // The settled result, or the mission so far.
    static MissionResult current();

    // The bests kept for a variant (1..30), from the settings store.
    struct Best {
        int stars = 0;
        std::optional<float> time;
        std::optional<float> accuracy;
    };
    static Best best(int variant);
    // Counts `r` (a clear) against the bests of its variant, stores what improved and marks it in `r`.
    static void recordBest(MissionResult& r);
    // Settings keys of a variant's bests.
    static std::string starsKey(int variant);
    static std::string timeKey(int variant);      // milliseconds
    static std::string accuracyKey(int variant);  // tenths of a percent

  private:
    static MissionResult measure();

    static inline bool started_ = false;
    static inline float startTime_ = 0;
    static inline float par_ = 0;
    static inline MissionResult result_{};
};

}  // namespace game
