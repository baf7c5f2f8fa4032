#pragma once
// A tiny menu or mission scene around the screen controller: the engine with a scene factory that
// records what was asked to load, an in-memory settings store, the advertising controller, and
// helpers to add objects and press the back key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/AllGUI.h"
#include "game/flow/FlowActions.h"
#include "game/ui/AdScript.h"

namespace flowtest {

using game::AllGUI;
using game::GlobalEngine;
using GS = AllGUI::GameState;

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Log::setSink([this](engine::LogLevel, const std::string& m) { logged.push_back(m); });
        engine::Time::reset();
        engine::Input::reset();
        engine::Settings::setStore(store.get());
        game::AdScript::requests().clear();
        GlobalEngine::soundEnable = true;
        GlobalEngine::musicEnable = true;
        GlobalEngine::maxLevel = 0;
        GlobalEngine::currentScene = 0;
        AllGUI::nextjao = 0;
        AllGUI::leveljao = 0;
        game::flow::setListenerVolume(1);
        engine.setSceneFactory([this](const std::string& name) {
            loads.push_back(name);
            // Unless asked, the load is only recorded and the scene stays, so a test can look on.
            return replaceScenes ? std::make_unique<engine::Scene>(name) : nullptr;
        });
    }
    void TearDown() override {
        engine::Log::setSink({});
        engine::Settings::setStore(nullptr);
        engine::Input::reset();
        engine::Time::reset();
    }

    // A fresh scene of that name with the advertising controller in it.
    engine::Scene& newScene(const std::string& name) {
        engine.setScene(std::make_unique<engine::Scene>(name));
        engine.scene().create("Ads").addComponent<game::AdScript>();
        return engine.scene();
    }
    engine::Scene& scene() { return engine.scene(); }
    engine::SceneObject& add(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene().create(name, parent);
    }
    // "UI Root" with the screen controller (its creation step runs at the next frame).
    AllGUI& addController() { return *add("UI Root").addComponent<AllGUI>(); }

    void frame(float dt = 1 / 60.f) {
        engine::Input::beginFrame();
        engine.frame(dt);
    }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Releases the back key in the next frame.
    void back() {
        engine::Input::beginFrame();
        engine::Input::injectKeyUp("Escape");
        engine.frame(1 / 60.f);
    }
    // Ads asked for since the last call.
    std::vector<std::string> takeAds() {
        auto out = game::AdScript::requests();
        game::AdScript::requests().clear();
        return out;
    }
    bool loggedLine(const std::string& text) const {
        for (const auto& l : logged)
            if (l == text) return true;
        return false;
    }
    // An audio source with a looping clip, so play and pause can be read back.
    static engine::AudioSource* addMusic(engine::SceneObject& o) {
        auto* a = o.addComponent<engine::AudioSource>();
        a->clip = engine::ClipLibrary::shared().find("music");
        a->loop = true;
        return a;
    }
    static engine::Ref<engine::SceneObject> ref(engine::SceneObject& o) {
        return engine::Ref<engine::SceneObject>(&o);
    }

    engine::Engine engine;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    std::vector<std::string> loads;
    bool replaceScenes = false;
    std::vector<std::string> logged;
};

}  // namespace flowtest
