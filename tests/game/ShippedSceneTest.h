#pragma once
// A test on a scene the game ships, loaded from content/ as the program does: every component class
// registered, an in-memory settings store published, the input cleared, and the scene left behind when
// the test ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/SceneLoader.h"
#include "engine/platform/Settings.h"
#include "game/GameTypes.h"

namespace rotor_test {

inline const std::string kShippedContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

class ShippedSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::registerEngineComponents();
        game::registerGameComponents();
        engine::Input::reset();
        engine::Settings::setStore(store.get());
        loader = std::make_unique<engine::SceneLoader>(kShippedContent);
    }
    void TearDown() override {
        engine::Input::reset();
        engine.setScene(std::make_unique<engine::Scene>("empty"));
        engine::Settings::setStore(nullptr);
        engine::Time::setTimeScale(1);
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    std::unique_ptr<engine::SceneLoader> loader;
    engine::Engine engine;
};

}  // namespace rotor_test
