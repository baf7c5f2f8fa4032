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

// `item` n times, comma-separated (the inside of a JSON array).
std::string repeated(int n, const std::string& item) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + item;
    return out;
}

// Loads the scene "bad" with these objects (the inside of its array) from a folder of its own, beside the
// template "crowd" whose root has these children when they are given; null is expected, and the
// problems found come back one a line.
std::string problemsLoading(const std::string& objects, const std::string& crowdChildren = "") {
    rotor_test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::filesystem::create_directories(dir.path() / "templates");
    std::ofstream(dir.path() / "scenes" / "bad.json") << R"({"name": "bad", "objects": [)" << objects << "]}";
    if (!crowdChildren.empty())
        std::ofstream(dir.path() / "templates" / "crowd.json")
            << R"({"name": "crowd", "root": {"name": "R", "children": [)" << crowdChildren << "]}}";
    engine::SceneLoader loader(dir.path());
    EXPECT_EQ(loader.load("bad"), nullptr);
    std::string lines;
    for (const std::string& line : loader.lastErrors()) lines += line + "\n";
    return lines;
}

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
    const std::string manyPoints = repeated(3000, "[0, 0, 0]");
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
        const std::string lines = problemsLoading(R"({"name": "A", "components": [)" + c.component + "]}");
        EXPECT_NE(lines.find("scenes/bad.json: " + c.expected), std::string::npos) << lines;
    }
}

// Content that makes more than any level needs is refused at load: objects a scene or one template copy
// makes, and bodies piled on each other where the scene starts.
TEST(ShippedContent, ScenesAndTemplatesThatMakeTooMuchAreRefusedAtLoad) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::registerEngineComponents();
    game::registerGameComponents();
    struct Case {
        std::string objects, templ, expected;
    };
    const Case cases[] = {
        {repeated(5001, R"({"name": "A"})"), "",
         "scenes/bad.json: /objects/5000: the scene makes more than 5000 objects"},
        {repeated(2, R"({"template": "crowd"})"), repeated(600, R"({"name": "C"})"),
         "templates/crowd.json: /root/children/499: a copy of this template makes more than 500 objects"},
        {repeated(12, R"({"template": "crowd"})"), repeated(450, R"({"name": "C"})"),
         "scenes/bad.json: /objects/11: the scene makes more than 5000 objects"},
        {repeated(40, R"({"name": "B", "components": [{"type": "SphereCollider"}, {"type": "RigidBody"}]})"),
         "", "scenes/bad.json: /objects: more than 500 pairs of colliders overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string lines = problemsLoading(c.objects, c.templ);
        EXPECT_NE(lines.find(c.expected), std::string::npos) << lines.substr(0, 2000);
    }
}

// Copies made while the game runs stop at a bound, said once, and start again when there is room.
TEST(ShippedContent, TemplateCopiesAtRunTimeStopAtTheBoundWithOneLine) {
    engine::Log::setPrintLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    engine::registerEngineComponents();
    rotor_test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::filesystem::create_directories(dir.path() / "templates");
    std::ofstream(dir.path() / "scenes" / "s.json") << R"({"name": "s", "objects": []})";
    std::ofstream(dir.path() / "templates" / "puff.json") << R"({"name": "puff", "root": {"name": "P"}})";
    engine::SceneLoader loader(dir.path());
    auto scene = loader.load("s");
    ASSERT_NE(scene, nullptr);
    engine::Log::clearErrors();
    engine::SceneObject* last = nullptr;
    for (std::size_t i = 0; i < engine::Scene::kMaxRoots; ++i) last = scene->instantiate("puff");
    EXPECT_NE(last, nullptr);
    EXPECT_EQ(scene->instantiate("puff"), nullptr);
    EXPECT_EQ(scene->instantiate("puff"), nullptr);
    EXPECT_EQ(engine::Log::errors().size(), 1u);
}

}  // namespace
