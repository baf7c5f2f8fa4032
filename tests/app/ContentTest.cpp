// Every scene and template the game ships loads cleanly with the engine's and the game's classes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/io/Content.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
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

}  // namespace
