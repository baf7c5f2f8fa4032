#pragma once
// Inside the scene loader: scene-file objects and template instances are first turned into build plans
// (keys, component types and field names checked, overrides applied), then plans are built into a scene.
// Template plans are made once and kept, so a copy only creates objects and reads field values.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/FieldContext.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/LoadErrors.h"
#include "engine/math/Math.h"

namespace engine {

class Scene;
class SceneObject;
class TemplateLibrary;

namespace io {

// One field value to read: the JSON stays in the parsed file, which outlives every plan.
struct FieldSet {
    const FieldInfo* field = nullptr;
    const nlohmann::json* value = nullptr;
    const std::string* file = nullptr;
    std::string path;  // JSON Pointer of the value
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    std::vector<FieldSet> fields;
    int enabled = -1;  // -1 as the class makes it, 0 off, 1 on
};

struct ObjectPlan {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool active = true;
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    // The root of a template copy: references made inside it look here first. `aliases` are the names the
    // template files gave this root, which a path may start with.
    bool copyRoot = false;
    std::vector<std::string> aliases;
};

class Planner {
  public:
    static constexpr int kMaxDepth = 100;
    // How many objects a scene, or one copy of a template, may make (its own, its children's and those
    // of the template copies in it). The largest level makes 365.
    static constexpr std::size_t kMaxSceneObjects = 5000;
    static constexpr std::size_t kMaxCopyObjects = 500;

    // `what` names the whole in the message when the plans pass maxObjects ("the scene").
    Planner(TemplateLibrary& templates, LoadErrors& errors, std::size_t maxObjects = kMaxSceneObjects,
            const char* what = "the scene")
        : templates_(templates), errors_(errors), maxObjects_(maxObjects), what_(what) {}
    // Objects planned so far.
    std::size_t objects() const { return objects_; }
    // Plans the object or template instance `j` found at `path` in `file` (a string that outlives the plan).
    void object(const nlohmann::json& j, const std::string& file, const std::string& path, ObjectPlan& out,
                int depth = 0);

  private:
    enum class Kind { Object, Instance, Override };
    void instance(const nlohmann::json& j, const std::string& file, const std::string& path, ObjectPlan& out,
                  int depth);
    void keys(ObjectPlan& o, const nlohmann::json& j, const std::string& file, const std::string& path,
              Kind kind, const std::string& templateName, int depth);
    void overrides(ObjectPlan& root, const nlohmann::json& j, const std::string& file,
                   const std::string& path, const std::string& templateName, int depth);
    void component(ObjectPlan& o, const nlohmann::json& entry, const std::string& file,
                   const std::string& path, bool merge);
    // Objects stay well inside what the physics can hold: positions within a million units of the
    // origin, scales up to ten thousand.
    static constexpr FieldRange kPositionRange{-1e6, 1e6};
    static constexpr FieldRange kScaleRange{-1e4, 1e4};
    bool vec3(const nlohmann::json& j, const std::string& file, const std::string& path, Vec3& out,
              const FieldRange* range = nullptr);
    void error(const std::string& file, const std::string& path, const std::string& message) {
        errors_.add(file, path, message);
    }

    // Counts `n` more objects; false (and one error at `path`) once they pass the limit.
    bool count(std::size_t n, const std::string& file, const std::string& path);

    TemplateLibrary& templates_;
    LoadErrors& errors_;
    std::size_t maxObjects_;
    const char* what_;
    std::size_t objects_ = 0;
    bool tooMany_ = false;
};

enum class BuildMode {
    Scene,  // a scene being loaded
    Copy,   // a template copy made while the game runs
    Check,  // a template copy made only to check the template; paths outside the copy are not looked up
};

// Builds plans into a scene and reads their field values; references are resolved by resolve().
class Builder final : public FieldContext {
  public:
    Builder(Scene& scene, TemplateLibrary& templates, LoadErrors& errors, BuildMode mode)
        : scene_(scene), templates_(templates), errors_(errors), mode_(mode) {}

    SceneObject* build(const ObjectPlan& plan, SceneObject* parent);
    // Looks up every path asked for during build(); failures are errors at the JSON path of the value.
    void resolve();

    void error(const std::string& message) override;
    void resolveObject(const std::string& path, std::function<void(SceneObject&)> assign) override;
    bool templateExists(const std::string& name) override;
    void enterElement(std::size_t index) override { elements_.push_back(index); }
    void leaveElement() override {
        if (!elements_.empty()) elements_.pop_back();
    }

  private:
    struct Scope {
        SceneObject* root;
        const std::vector<std::string>* aliases;
    };
    struct Pending {
        std::string path;
        std::function<void(SceneObject&)> assign;
        const std::string* file;
        std::string jsonPath;
        std::vector<Scope> scopes;
    };
    SceneObject* lookup(const Pending& p, std::string& problem) const;
    SceneObject* inCopy(const Scope& s, const std::string& path, std::string& problem) const;

    Scene& scene_;
    TemplateLibrary& templates_;
    LoadErrors& errors_;
    BuildMode mode_;
    std::vector<Scope> scopes_;
    std::vector<Pending> pending_;
    const std::string* file_ = nullptr;
    const std::string* path_ = nullptr;
    std::vector<std::size_t> elements_;  // list elements being read inside the value at path_
    // The JSON Pointer of what is being read now.
    std::string currentPath() const;
};

}  // namespace io
}  // namespace engine
