#include "app/Report.h"

#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "game/GameReport.h"

namespace app {
namespace {

// Adding 0 turns -0 into 0, so that reports read the same whatever the sign of a zero.
nlohmann::json vec(const engine::Vec3& v) {
    return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
}

nlohmann::json watched(engine::Scene& scene, const std::string& path) {
    engine::SceneObject* o = scene.find(path, true);
    if (!o) return {{"exists", false}};
    return {{"exists", true},
            {"active", o->activeInHierarchy()},
            {"position", vec(o->transform().position())},
            {"euler", vec(o->transform().eulerAngles())}};
}

}  // namespace

nlohmann::json buildReport(engine::Engine& engine, long frames, const std::vector<std::string>& watch) {
    nlohmann::json r;
    r["scene"] = engine.loadedSceneName();
    r["frames"] = frames;
    r["time"] = engine::Time::time();
    r["timeScale"] = engine::Time::timeScale();
    r["fixedSteps"] = engine::Time::fixedStepCount();
    r["mission"] = game::reportMission();
    r["screen"] = game::reportScreen();
    r["results"] = game::reportResults();
    nlohmann::json settings = nlohmann::json::object();
    for (auto& [key, value] : engine::Settings::store().all()) {
        if (value.kind == engine::SettingsValue::Kind::Int)
            settings[key] = value.intValue;
        else
            settings[key] = value.stringValue;
    }
    r["settings"] = settings;
    nlohmann::json objects = nlohmann::json::object();
    for (auto& path : watch) objects[path] = watched(engine.scene(), path);
    r["objects"] = objects;
    r["ads"] = game::reportAds();
    r["errors"] = engine::Log::errors();
    return r;
}

bool writeReport(const nlohmann::json& report, const std::string& target) {
    // Settings strings, watched paths and quoted file names may hold any bytes: what is not UTF-8 is
    // written as U+FFFD rather than refused, so the report is always written.
    const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (target == "-") {
        std::cout << text << std::endl;
        return true;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text << "\n";
    if (!out) {
        std::cerr << "rotorstorm: cannot write the report to " << target << "\n";
        return false;
    }
    return true;
}

}  // namespace app
