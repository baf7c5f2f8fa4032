#pragma once
// A tiny scene for weapon tests: an engine, templates built in code, and helpers to step frames and
// count the copies of a template that are alive.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace weapontest {

// Templates made by code: each builds its copy's components on a fresh object named name + "(Clone)".
class CodeTemplates final : public engine::TemplateSource {
  public:
    using Builder = std::function<void(engine::SceneObject&)>;
    void add(const std::string& name, Builder b) { builders_[name] = std::move(b); }
    bool has(const std::string& name) const override { return builders_.count(name) > 0; }
    engine::SceneObject* build(engine::Scene& scene, const std::string& name,
                               engine::SceneObject* parent) override {
        auto it = builders_.find(name);
        if (it == builders_.end()) return nullptr;
        engine::SceneObject& o = scene.create(name + "(Clone)", parent);
        it->second(o);
        return &o;
    }

  private:
    std::map<std::string, Builder> builders_;
};

class WeaponScene : public ::testing::Test {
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
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // Live copies of a template.
    int copies(const std::string& templ) {
        int n = 0;
        scene().forEach([&](engine::SceneObject& o) {
            if (o.alive() && o.name() == templ + "(Clone)") ++n;
        });
        return n;
    }
    engine::SceneObject& place(const std::string& name, const engine::Vec3& pos,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene().create(name, parent);
        o.transform().setPosition(pos);
        return o;
    }

    CodeTemplates templates;
    engine::Engine engine;
};

}  // namespace weapontest
