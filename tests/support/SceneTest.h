#pragma once
// The base of tests that build a tiny scene: an engine whose scene takes templates made by code, errors
// only in the log, a 1280 × 720 screen, and helpers to step frames and place objects.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/CodeTemplates.h"
#include "tests/support/Frames.h"

namespace rotor_test {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Screen::set(1280, 720);
        engine.scene().setTemplateSource(&templates);
    }
    void TearDown() override { engine.scene().setTemplateSource(nullptr); }

    engine::Scene& scene() { return engine.scene(); }
    void frame(float dt = 1 / 60.f) { engine.frame(dt); }
    void frames(int n, float dt = 1 / 60.f) { stepFrames(engine, n, dt); }
    engine::SceneObject& place(const std::string& name, const engine::Vec3& pos,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene().create(name, parent);
        o.transform().setPosition(pos);
        return o;
    }

    CodeTemplates templates;
    engine::Engine engine;
};

}  // namespace rotor_test
