// Scenes and templates that name a route, point, template or component that is not there are refused
// at load, each problem as "file: /json/pointer: message".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/TempDir.h"
#include "game/GameTypes.h"

namespace {

// Loads one broken scene per case and compares the loader's single error with the expected file,
// JSON pointer and message. Each case supplies just the objects array; the loop wraps it into a
// scene, writes it to a fresh temporary directory and loads it by name. The component types are
// registered first, since the loader looks them up by name.
TEST(GroundBadContent, MissingRoutesPointsTemplatesAndComponentsAreRefusedAtLoad) {
    engine::Log::setPrintLevel(engine::LogLevel::Error);
    engine::registerEngineComponents();
    game::registerGameComponents();
    struct Case {
        const char* what;
        const char* objects;  // the scene's objects
        const char* expected;
    };
    // Pointers count from zero. In the route case "Route/P0" exists and resolves, so the error
    // points at entry 1, "Route/P1".
    const Case cases[] = {
        {"a truck's route that is not there",
         R"([{"name": "Truck", "components": [{"type": "TruckBehaviours", "patrolRoute": "Convoy"}]}])",
         "scenes/bad.json: /objects/0/components/0/patrolRoute: unresolved reference \"Convoy\""},
        {"a route object without a route",
         R"([{"name": "Convoy"}, {"name": "Ship", "components": [{"type": "PatrolMoveController", "patrolRoute": "Convoy"}]}])",
         "scenes/bad.json: /objects/1/components/0/patrolRoute: object \"Convoy\" has no PatrolRoute"},
        {"a point that is not there",
         R"([{"name": "Route", "components": [{"type": "PatrolRoute", "patrolPoints": ["Route/P0", "Route/P1"]}],
              "children": [{"name": "P0", "components": [{"type": "PatrolPoint"}]}]}])",
         "scenes/bad.json: /objects/0/components/0/patrolPoints/1: unresolved reference \"Route/P1\""},
        {"a shot template that is not there",
         R"([{"name": "Barrel", "components": [{"type": "ShootBullet", "bullet": "bullet_nothing"}]}])",
         "scenes/bad.json: /objects/0/components/0/bullet: unknown template \"bullet_nothing\""},
        {"a component class that is not there",
         R"([{"name": "Truck", "components": [{"type": "TruckBehaviour"}]}])",
         "scenes/bad.json: /objects/0/components/0/type: unknown component type \"TruckBehaviour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rotor_test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        // Left empty, so "bullet_nothing" has no template file to match.
        std::filesystem::create_directories(dir.path() / "templates");
        std::ofstream(dir.path() / "scenes" / "bad.json")
            << R"({"name": "bad", "objects": )" << c.objects << "}";
        engine::SceneLoader loader(dir.path());
        EXPECT_EQ(loader.load("bad"), nullptr);
        // One fault must give one error, with no follow-on messages; the assertion also guards the
        // index below.
        ASSERT_EQ(loader.lastErrors().size(), 1u);
        const std::string& line = loader.lastErrors()[0];
        // A substring match, which allows for text in front of the path or after the message.
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

}  // namespace
