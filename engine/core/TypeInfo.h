#pragma once
// What the engine knows about a component class: its name, how to make one, its fields (for scene files
// and reports), the named messages it answers and the routines it can start by name.
//
// A component declares these in one block, beside its fields:
//
//   // header
//   class Truck : public engine::Component {
//       ENGINE_COMPONENT(Truck)
//   public:
//       float speed = 10;
//       void SetDamage(int amount);
//   };
//   // source
//   ENGINE_DEFINE_COMPONENT(Truck, t) {
//       t.field("speed", &Truck::speed);
//       t.message("SetDamage", &Truck::SetDamage);
//   }
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Component;
class SceneObject;
class Routine;
class FieldContext;

// The values a number field accepts, both ends included (see FieldCodec.h).
struct FieldRange {
    double min;
    double max;
};

struct FieldInfo {
    std::string name;
    // Number fields (and vectors and lists of numbers): the values a scene file may give.
    std::optional<FieldRange> range;
    // Reads the field from a scene-file value; reports problems through the context.
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
    // Writes the field's current value (used by reports and tests).
    std::function<nlohmann::json(const Component&)> write;
};

class TypeInfo {
  public:
    TypeInfo(std::string name, std::function<std::unique_ptr<Component>()> create)
        : name_(std::move(name)), create_(std::move(create)) {}

    const std::string& name() const { return name_; }
    std::unique_ptr<Component> create() const;
    bool creatable() const { return static_cast<bool>(create_); }

    const FieldInfo* findField(const std::string& name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    // Calls the handler of `message` if this class answers it; false when it does not.
    bool invoke(Component& c, const std::string& message, const Value& arg) const;
    bool answers(const std::string& message) const { return messages_.count(message) > 0; }
    // Starts the routine called `name`; false when the class has none of that name.
    bool startRoutine(Component& c, const std::string& name, const Value& arg) const;

    // Registration (used by the builder).
    void addField(FieldInfo f);
    void addMessage(const std::string& name, std::function<void(Component&, const Value&)> h) {
        messages_[name] = std::move(h);
    }
    void addRoutine(const std::string& name, std::function<Routine(Component&, const Value&)> r);
    void inheritFrom(const TypeInfo& base);

    // The per-frame passes (fixedUpdate, update, onGUI) the class overrides, so that the scene calls a
    // component only in those. Known for the class the builder describes; any other class that reports
    // this type (a subclass without its own description) is called in every pass.
    enum Pass : unsigned { kFixedUpdatePass = 1, kUpdatePass = 2, kGUIPass = 4, kAllPasses = 7 };
    void setPasses(const std::type_info& cls, unsigned passes) {
        class_ = &cls;
        passes_ = passes;
    }
    unsigned passesOf(const Component& c) const;

  private:
    std::string name_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, std::function<void(Component&, const Value&)>> messages_;
    std::map<std::string, std::function<Routine(Component&, const Value&)>> routines_;
    const std::type_info* class_ = nullptr;
    unsigned passes_ = kAllPasses;
};

// Every component class that scene files may name. Engine classes add themselves in
// registerEngineComponents(); the game adds its own at start-up.
class TypeRegistry {
  public:
    static TypeRegistry& instance();
    void add(const TypeInfo& t) { types_[t.name()] = &t; }
    const TypeInfo* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second;
    }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, const TypeInfo*> types_;
};

}  // namespace engine
