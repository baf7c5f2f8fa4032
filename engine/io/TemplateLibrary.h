#pragma once
// The templates of a content folder, as the scene's TemplateSource. Each template is read from its file
// once: its build plan is made and checked (by building one copy into a scratch scene) on first use and
// kept, so later copies only create objects and read field values.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/io/BuildPlan.h"
#include "engine/io/Content.h"
#include "engine/io/LoadErrors.h"

namespace engine {

class TemplateLibrary final : public TemplateSource {
  public:
    // `content` must outlive the library, and the library every scene that uses it.
    explicit TemplateLibrary(const Content& content) : content_(content) {}
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    bool has(const std::string& name) const override { return content_.templateFile(name) != nullptr; }
    // A copy named name + "(Clone)" with every reference resolved (inside the copy first, then the scene).
    // Null, with the problems logged, when the template is broken or a reference cannot be resolved.
    SceneObject* build(Scene& scene, const std::string& name, SceneObject* parent) override;

    // The problems of one template, including those of templates it contains or names; empty when sound.
    LoadErrors check(const std::string& name);
    std::vector<std::string> names() const;

    // For the loader: the plan of a template; its problems, if any, are added to `into`.
    enum class PlanStatus { Ok, Unknown, ContainsItself };
    const io::ObjectPlan* plan(const std::string& name, LoadErrors& into, PlanStatus& status);
    // True when the template exists; its problems, if any, are added to `into`.
    bool use(const std::string& name, LoadErrors& into);

  private:
    enum class State { Planning, Checking, Ready, Broken };
    struct Entry {
        State state = State::Planning;
        io::ObjectPlan root;
        LoadErrors errors;
        bool logged = false;
    };
    // Null when there is no template of that name.
    Entry* prepare(const std::string& name);

    const Content& content_;
    std::map<std::string, Entry> entries_;  // node-based: entries stay put while others are added
};

}  // namespace engine
