// Every scene and template the game ships loads cleanly with the engine's and the game's classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/Content.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/TempDir.h"
#include "game/GameTypes.h"

namespace {

TEST(ShippedContent, EverySceneAndTemplateLoadsWithoutProblems) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::registerEngineComponents();
    game::registerGameComponents();
    engine::SceneLoader loader(engine::Content::locate());
    EXPECT_FALSE(loader.content().scenes().empty());
    std::string problems;
    for (const auto& line : loader.validateAll()) problems += line + "\n";
    EXPECT_TRUE(problems.empty()) << problems;
    // The first scene of the program and the scene of the flight checks are there.
    EXPECT_TRUE(loader.content().scene("main menu"));
    EXPECT_TRUE(loader.content().scene("flight test"));
}

// Every number field has a range, its own or the default of its kind; the value a component starts with
// lies within it.
TEST(ShippedContent, EveryNumberFieldStartsWithinItsRange) {
    engine::registerEngineComponents();
    game::registerGameComponents();
    std::string problems;
    int ranged = 0;
    for (const std::string& typeName : engine::TypeRegistry::instance().names()) {
        const engine::TypeInfo* type = engine::TypeRegistry::instance().find(typeName);
        if (!type->creatable()) continue;
        const std::unique_ptr<engine::Component> c = type->create();
        for (const engine::FieldInfo& f : type->fields()) {
            if (!f.range) continue;
            ++ranged;
            std::vector<nlohmann::json> values = {f.write(*c)};
            for (std::size_t i = 0; i < values.size(); ++i) {
                const nlohmann::json v = values[i];
                if (v.is_array()) values.insert(values.end(), v.begin(), v.end());
                if (v.is_number() && (v.get<double>() < f.range->min || v.get<double>() > f.range->max))
                    problems += typeName + "." + f.name + " starts at " + v.dump() + "\n";
            }
        }
    }
    EXPECT_GT(ranged, 100);
    EXPECT_TRUE(problems.empty()) << problems;
}

// Numbers no sensible level holds, and lists longer than any needs, are refused at load at their place.
TEST(ShippedContent, AbsurdNumbersAndListsAreRefusedAtLoad) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::registerEngineComponents();
    game::registerGameComponents();
    std::string manyPoints;
    for (int i = 0; i < 3000; ++i) manyPoints += std::string(i ? ", " : "") + "[0, 0, 0]";
    struct Case {
        std::string component, expected;
    };
    const Case cases[] = {
        {R"({"type": "TruckBehaviours", "moveSpeed": 1e30})",
         "/objects/0/components/0/moveSpeed: must be between"},
        {R"({"type": "HelicopterBehaviour", "moveSpeed": 3.4e38})",
         "/objects/0/components/0/moveSpeed: must be between"},
        {R"({"type": "DamageManager", "HP": -2147483648})", "/objects/0/components/0/HP: must be between"},
        {R"({"type": "FlightSystem", "Speed": -1e9})", "/objects/0/components/0/Speed: must be between"},
        {R"({"type": "BoxCollider", "size": [1, 1e12, 1]})",
         "/objects/0/components/0/size/1: must be between"},
        {R"({"type": "ParticleEmitter", "colours": [)" + manyPoints + "]}",
         "/objects/0/components/0/colours: too many entries (3000; at most 256)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.substr(0, 60));
        rotor_test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        std::filesystem::create_directories(dir.path() / "templates");
        std::ofstream(dir.path() / "scenes" / "bad.json")
            << R"({"name": "bad", "objects": [{"name": "A", "components": [)" << c.component << "]}]}";
        engine::SceneLoader loader(dir.path());
        EXPECT_EQ(loader.load("bad"), nullptr);
        std::string lines;
        for (const std::string& line : loader.lastErrors()) lines += line + "\n";
        EXPECT_NE(lines.find("scenes/bad.json: " + c.expected), std::string::npos) << lines;
    }
}

}  // namespace
