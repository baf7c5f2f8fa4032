#pragma once
// The game's part of a run report (--report): the mission state, the screen state and the advertising
// requests, as JSON.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace game {

// Every static mission-state field by its name: the run-wide values of GlobalEngine, the combat values of
// GlobalGameState (tables included), Level_Manager's enemyCount, and the legacy Countdownmissile values
// under "Countdownmissile".
nlohmann::json reportMission();

// The live screen controller's state: {"currentState": N, "stateName": "InGame"}, or null when the scene
// has none. The number is read through the controller's registered "currentState" field; the name comes
// from the namer the screen code installs (left out while none is installed).
nlohmann::json reportScreen();
using ScreenStateNamer = std::function<std::string(int state)>;
void setScreenStateNamer(ScreenStateNamer namer);

// The mission's results (outcome, time, stars, shots and hits by weapon, kills by kind, bests), or null
// when no mission scene has started in this run.
nlohmann::json reportResults();

// The advertising requests made in this process, in order.
nlohmann::json reportAds();

}  // namespace game
