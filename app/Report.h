#pragma once
// The JSON report of a run (--report): scene, frames, time, time scale, physics steps, mission state,
// screen state, stored settings, watched objects, advertising requests and debug-log errors.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace app {

nlohmann::json buildReport(engine::Engine& engine, long frames, const std::vector<std::string>& watch);
// Writes to `target` ("-" is stdout); false with a message on stderr when the file cannot be written.
bool writeReport(const nlohmann::json& report, const std::string& target);

}  // namespace app
