#pragma once
// Templates made by code for tests that build a tiny scene: each builds its copy's components (or none) on
// a fresh object named name + "(Clone)", as a template of the content would.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace rotor_test {

class CodeTemplates final : public engine::TemplateSource {
  public:
    using Builder = std::function<void(engine::SceneObject&)>;
    void add(const std::string& name, Builder b = {}) { builders_[name] = std::move(b); }
    bool has(const std::string& name) const override { return builders_.count(name) > 0; }
    engine::SceneObject* build(engine::Scene& scene, const std::string& name,
                               engine::SceneObject* parent) override {
        auto it = builders_.find(name);
        if (it == builders_.end()) return nullptr;
        engine::SceneObject& o = scene.create(name + "(Clone)", parent);
        if (it->second) it->second(o);
        return &o;
    }

  private:
    std::map<std::string, Builder> builders_;
};

}  // namespace rotor_test
