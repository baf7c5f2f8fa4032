/*
 * Answers by name for a component class: it makes instances, finds fields, and runs message
 * handlers or starts routines from tables filled at registration. A name that is not found gives
 * null or false and runs nothing. The registry is one shared map from class names to descriptions
 * it does not own.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

std::unique_ptr<Component> TypeInfo::create() const {
    return create_ ? create_() : nullptr;
}

const FieldInfo* TypeInfo::findField(const std::string& name) const {
    for (auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

// A field of the same name is replaced in place, so the order of the fields stays.
void TypeInfo::addField(FieldInfo f) {
    for (auto& existing : fields_) {
        if (existing.name == f.name) {
            existing = std::move(f);
            return;
        }
    }
    fields_.push_back(std::move(f));
}

bool TypeInfo::invoke(Component& c, const std::string& message, const Value& arg) const {
    auto it = messages_.find(message);
    if (it == messages_.end()) return false;
    it->second(c, arg);
    return true;
}

void TypeInfo::addRoutine(const std::string& name, std::function<Routine(Component&, const Value&)> r) {
    routines_[name] = std::move(r);
}

bool TypeInfo::startRoutine(Component& c, const std::string& name, const Value& arg) const {
    auto it = routines_.find(name);
    if (it == routines_.end()) return false;
    c.startRoutine(it->second(c, arg));
    return true;
}

// Base fields overwrite same-named ones already here, while emplace keeps existing messages and
// routines. A class's own fields therefore win only when added after this call.
void TypeInfo::inheritFrom(const TypeInfo& base) {
    for (auto& f : base.fields_) addField(f);
    for (auto& [k, v] : base.messages_) messages_.emplace(k, v);
    for (auto& [k, v] : base.routines_) routines_.emplace(k, v);
}

unsigned TypeInfo::passesOf(const Component& c) const {
    return class_ && typeid(c) == *class_ ? passes_ : kAllPasses;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : types_) out.push_back(k);
    return out;
}

}  // namespace engine
