/*
 * Turns JSON objects into ObjectPlan trees, then builds those trees into live scene objects. The
 * planner walks an object recursively; for a template instance it starts from a copy of the
 * template's plan and lays the entry's own keys and overrides on top. Transforms are read while
 * planning, but component fields are kept as pointers into the JSON and read only when the builder
 * creates the component. Object references met during that read are queued, and resolve() looks
 * them up once build() has made the objects. The JSON, file names and plans must therefore stay
 * alive until resolve() has run. Bad input goes to the shared error list, and work carries on with
 * the next key or entry where it can.
 */
#include "engine/io/BuildPlan.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/io/TemplateLibrary.h"

namespace engine::io {

using nlohmann::json;

namespace {

// Override keys may hold slashes themselves, so the key goes through jsonPointerToken before it is
// joined on with one.
std::string child(const std::string& path, const std::string& key) {
    return path + "/" + jsonPointerToken(key);
}
std::string child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// Reads plain values (transform keys) during planning; they hold no references.
class PlanContext final : public FieldContext {
  public:
    PlanContext(LoadErrors& errors, const std::string& file, const std::string& path)
        : errors_(errors), file_(file), path_(path) {}
    void error(const std::string& message) override {
        ok = false;
        errors_.add(file_, path_, message);
    }
    void resolveObject(const std::string&, std::function<void(SceneObject&)>) override {
        error("expected a value, not an object path");
    }
    bool templateExists(const std::string&) override { return false; }
    // Cleared by the first error and not set again. vec3() relies on it to learn that a read
    // failed, as it takes no result from the codec.
    bool ok = true;

  private:
    LoadErrors& errors_;
    const std::string& file_;
    const std::string& path_;
};

// Walks down one name at a time, taking the first child of that name at each level. An empty step
// finds nothing, so "", "Arm/" and "Arm//Hand" all give null. The result points into a children
// vector, so it must not be kept across an append to that vector.
ObjectPlan* findChild(ObjectPlan& root, const std::string& path) {
    ObjectPlan* at = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty()) return nullptr;
        ObjectPlan* next = nullptr;
        for (auto& ch : at->children) {
            if (ch.name == name) {
                next = &ch;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

}  // namespace

// ---- planning ----

namespace {

// Counts the plan itself and everything below it: a root with two children, one of which has a
// child, gives 4.
std::size_t objectsIn(const ObjectPlan& plan) {
    std::size_t n = 1;
    for (const ObjectPlan& c : plan.children) n += objectsIn(c);
    return n;
}

}  // namespace

// Landing exactly on the limit is allowed: with a limit of 500 and 498 counted, 2 more pass, while
// 3 more make 501 and fail. After that every call returns false without another error, so one
// oversized file gives one message.
bool Planner::count(std::size_t n, const std::string& file, const std::string& path) {
    if (tooMany_) return false;
    objects_ += n;
    if (objects_ <= maxObjects_) return true;
    tooMany_ = true;
    error(file, path, str(what_, " makes more than ", maxObjects_, " objects"));
    return false;
}

// The depth limit bounds the recursion through "children", so deeply nested input ends in an error
// and not in a stack overflow. Nothing is returned: a caller learns of a failure only from the
// error list, and `out` may then be partly filled.
void Planner::object(const json& j, const std::string& file, const std::string& path, ObjectPlan& out,
                     int depth) {
    if (tooMany_) return;
    if (depth > kMaxDepth) {
        error(file, path, "objects nested too deeply");
        return;
    }
    if (!j.is_object()) {
        error(file, path, "expected an object, found " + std::string(j.type_name()));
        return;
    }
    if (j.contains("template")) {
        instance(j, file, path, out, depth);
        return;
    }
    // A missing name does not stop the planning, so mistakes further down in the same object are
    // reported in the same pass.
    if (!j.contains("name")) error(file, path, "missing \"name\"");
    if (!count(1, file, path)) return;
    keys(out, j, file, path, Kind::Object, "", depth);
}

void Planner::instance(const json& j, const std::string& file, const std::string& path, ObjectPlan& out,
                       int depth) {
    const json& t = j["template"];
    const std::string at = child(path, "template");
    if (!t.is_string()) {
        error(file, at, "expected a template name");
        return;
    }
    const std::string name = t.get<std::string>();
    TemplateLibrary::PlanStatus status;
    const ObjectPlan* plan = templates_.plan(name, errors_, status);
    if (status == TemplateLibrary::PlanStatus::Unknown) {
        error(file, at, "unknown template \"" + name + "\"");
        return;
    }
    if (status == TemplateLibrary::PlanStatus::ContainsItself) {
        error(file, at, "template \"" + name + "\" contains itself");
        return;
    }
    // Counted before the copy is made, and by the full size of the template's plan, because its
    // objects do not pass through object() again here. Children the entry adds are counted later,
    // by their own object() calls.
    if (!count(objectsIn(*plan), file, path)) return;
    // The copy is what keys() changes, so the plan held by the library stays as it was for the
    // next instance. Its field sets still point at the template's own JSON and file name.
    out = *plan;
    keys(out, j, file, path, Kind::Instance, name, depth);
}

// Shared by plain objects, instances and override entries. `o` already holds either defaults or
// the template's values, and just the keys present in `j` change it. "components" merges by type
// unless the object is a plain one, and "children" appends to the children already there, never
// replacing them. A bad value is reported and the old one kept.
void Planner::keys(ObjectPlan& o, const json& j, const std::string& file, const std::string& path, Kind kind,
                   const std::string& templateName, int depth) {
    const bool merge = kind != Kind::Object;
    const json* override = nullptr;
    for (auto& [key, v] : j.items()) {
        const std::string at = child(path, key);
        if (key == "name") {
            if (v.is_string())
                o.name = v.get<std::string>();
            else
                error(file, at, "expected a string");
        } else if (key == "tag") {
            if (v.is_string())
                o.tag = v.get<std::string>();
            else
                error(file, at, "expected a string");
        } else if (key == "layer") {
            if (!v.is_string()) {
                error(file, at, "expected a layer name");
            } else {
                const int layer = Layers::index(v.get<std::string>());
                if (layer < 0)
                    error(file, at, "no free layer for \"" + v.get<std::string>() + "\"");
                else
                    o.layer = layer;
            }
        } else if (key == "position") {
            vec3(v, file, at, o.position, &kPositionRange);
        } else if (key == "rotation") {
            Vec3 e(0);
            // Euler angles are read into a temporary, so a bad value leaves the rotation the plan
            // already had.
            if (vec3(v, file, at, e)) o.rotation = math::euler(e);
        } else if (key == "scale") {
            vec3(v, file, at, o.scale, &kScaleRange);
        } else if (key == "active") {
            if (v.is_boolean())
                o.active = v.get<bool>();
            else
                error(file, at, "expected true or false");
        } else if (key == "components") {
            if (!v.is_array()) {
                error(file, at, "expected an array of components");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) component(o, v[i], file, child(at, i), merge);
        } else if (key == "children") {
            if (!v.is_array()) {
                error(file, at, "expected an array of objects");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                ObjectPlan c;
                object(v[i], file, child(at, i), c, depth + 1);
                // Added even when planning it stopped at an error, so the plan alone does not show
                // that something went wrong.
                o.children.push_back(std::move(c));
            }
        } else if (key == "template" && kind == Kind::Instance) {
            // read by instance()
        } else if (key == "override" && kind != Kind::Object) {
            // Only remembered here and applied after the loop, whatever order the keys come in.
            override = &v;
        } else {
            error(file, at, "unknown key \"" + key + "\"");
        }
    }
    // Deeper overrides go last, so that they may also reach children this entry added.
    if (override) overrides(o, *override, file, child(path, "override"), templateName, depth);
}

void Planner::overrides(ObjectPlan& root, const json& j, const std::string& file, const std::string& path,
                        const std::string& templateName, int depth) {
    if (!j.is_object()) {
        error(file, path, "expected an object of \"child/path\": {changes}");
        return;
    }
    for (auto& [childPath, entry] : j.items()) {
        const std::string at = child(path, childPath);
        // Looked up afresh for each entry, as an earlier one may have appended children and moved
        // the plans in memory. Entries come in sorted key order, so "Arm" is applied before
        // "Arm/Hand", and the second path sees any children or new name the first one set.
        ObjectPlan* target = findChild(root, childPath);
        if (!target) {
            error(file, at, "no child \"" + childPath + "\" in template \"" + templateName + "\"");
            continue;
        }
        if (depth > kMaxDepth) {
            error(file, at, "overrides nested too deeply");
            continue;
        }
        if (!entry.is_object()) {
            error(file, at, "expected an object");
            continue;
        }
        // An entry may hold an "override" of its own, whose paths then start at this child. The
        // depth grows by one for each such level and is checked above.
        keys(*target, entry, file, at, Kind::Override, templateName, depth + 1);
    }
}

// Adds a component plan or, when merging, changes one that is there. In a plain object two entries
// of the same type make two components. On an instance or override, an entry whose type the object
// already has changes the first of them, so a second one of that type cannot be added this way.
void Planner::component(ObjectPlan& o, const json& entry, const std::string& file, const std::string& path,
                        bool merge) {
    if (!entry.is_object()) {
        error(file, path, "expected a component object");
        return;
    }
    auto t = entry.find("type");
    if (t == entry.end()) {
        error(file, path, "missing \"type\" (the component class)");
        return;
    }
    if (!t->is_string()) {
        error(file, child(path, "type"), "expected a component class name");
        return;
    }
    const std::string typeName = t->get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type) {
        error(file, child(path, "type"), "unknown component type \"" + typeName + "\"");
        return;
    }
    if (!type->creatable()) {
        error(file, child(path, "type"), "component type \"" + typeName + "\" cannot be created on its own");
        return;
    }
    ComponentPlan* target = nullptr;
    if (merge) {
        // A type the object already has: these fields change its first component of that type.
        for (auto& c : o.components) {
            if (c.type == type) {
                target = &c;
                break;
            }
        }
    }
    if (!target) {
        // Appended before its address is taken, since the append may move the vector's elements.
        // Nothing is appended to it afterwards, so `target` stays valid through the loop.
        o.components.push_back(ComponentPlan{type, {}, -1});
        target = &o.components.back();
    }
    for (auto& [key, v] : entry.items()) {
        if (key == "type") continue;
        const std::string at = child(path, key);
        // The class's own fields are looked up first, so a class with a field called "enabled"
        // gets the value as that field and not as the on/off switch.
        if (const FieldInfo* f = type->findField(key)) {
            FieldSet set{f, &v, &file, at};
            bool replaced = false;
            for (auto& existing : target->fields) {
                if (existing.field == f) {
                    // A replaced field keeps its place in the list, so fields are still read in
                    // the order the template gave them. The new set also carries the new file and
                    // path, so an error in the value points at the override and not at the
                    // template.
                    existing = set;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) target->fields.push_back(std::move(set));
        } else if (key == "enabled") {
            if (v.is_boolean())
                target->enabled = v.get<bool>() ? 1 : 0;
            else
                error(file, at, "expected true or false");
        } else {
            error(file, at, "unknown field \"" + key + "\" on " + typeName);
        }
    }
}

bool Planner::vec3(const json& j, const std::string& file, const std::string& path, Vec3& out,
                   const FieldRange* range) {
    PlanContext ctx(errors_, file, path);
    // Works on a copy that starts from the current value, so `out` changes only if both the read
    // and the range check succeed.
    Vec3 v = out;
    FieldCodec<Vec3>::read(v, j, ctx);
    if (ctx.ok && range && !detail::checkRange(v, *range, ctx)) return false;
    if (ctx.ok) out = v;
    return ctx.ok;
}

// ---- building ----

SceneObject* Builder::build(const ObjectPlan& plan, SceneObject* parent) {
    SceneObject& o = scene_.create(plan.name, parent);
    o.setTag(plan.tag);
    o.setLayer(plan.layer);
    Transform& t = o.transform();
    t.setLocalPosition(plan.position);
    t.setLocalRotation(plan.rotation);
    t.setLocalScale(plan.scale);
    if (!plan.active) o.setActive(false);
    // Pushed before the components are read and popped after the children are built, so references
    // from anywhere inside the copy see it. Copies nested in copies stack up, innermost last. The
    // scope points at the plan's alias list, which must therefore outlive resolve().
    if (plan.copyRoot) scopes_.push_back({&o, &plan.aliases});
    for (const ComponentPlan& cp : plan.components) {
        Component* c = o.addComponent(cp.type->create());
        for (const FieldSet& f : cp.fields) {
            file_ = f.file;
            path_ = &f.path;
            // An exception can leave a list element entered but not left. Clearing here keeps such
            // leftovers out of the next field's error path.
            elements_.clear();
            try {
                f.field->read(*c, *f.value, *this);
            } catch (const nlohmann::json::exception& e) {
                error(e.what());
            }
        }
        // Set after the fields are read; -1 leaves the component as its class made it.
        if (cp.enabled >= 0) c->setEnabled(cp.enabled == 1);
    }
    for (const ObjectPlan& ch : plan.children) build(ch, &o);
    if (plan.copyRoot) scopes_.pop_back();
    return &o;
}

void Builder::error(const std::string& message) {
    errors_.add(file_ ? *file_ : std::string("?"), currentPath(), message);
}

void Builder::resolveObject(const std::string& path, std::function<void(SceneObject&)> assign) {
    // The target may not have been built yet, so the request is stored. The scope stack and the
    // JSON path are copied because both will have changed by the time resolve() runs.
    pending_.push_back({path, std::move(assign), file_, currentPath(), scopes_});
}

// List indexes follow the path of the value: reading element 2 of the field at
// "/components/0/targets" gives "/components/0/targets/2".
std::string Builder::currentPath() const {
    std::string p = path_ ? *path_ : std::string();
    for (std::size_t i : elements_) p += "/" + std::to_string(i);
    return p;
}

bool Builder::templateExists(const std::string& name) {
    return templates_.use(name, errors_);
}

void Builder::resolve() {
    // Callbacks may ask for more paths (they land at the end and are resolved in turn).
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        std::string problem;
        SceneObject* target = lookup(pending_[i], problem);
        // A callback that finds fault (e.g. no such component) reports at the value's own place.
        // A copy: a callback that asks for more paths may move pending_.
        const std::string jsonPath = pending_[i].jsonPath;
        file_ = pending_[i].file;
        path_ = &jsonPath;
        elements_.clear();
        if (target) {
            // Copied for the same reason: the call may move the stored function while it is
            // running.
            auto assign = pending_[i].assign;
            try {
                assign(*target);
            } catch (const nlohmann::json::exception& e) {
                error(e.what());
            }
        } else if (!problem.empty()) {
            error(problem);
        }
    }
    pending_.clear();
    // It pointed at a string local to the loop, which is gone by now.
    path_ = nullptr;
}

// Tries three readings in turn: a path below the root, a path that starts with the root's own name
// or an alias, and a plain name anywhere in the copy. For a root renamed "Gate2" with the alias
// "Gate", "Gate/Door" fails as a path below the root, then "Gate" matches the alias and "Door" is
// looked up from the root. Null with `problem` still empty means "not here, look further out".
SceneObject* Builder::inCopy(const Scope& s, const std::string& path, std::string& problem) const {
    if (SceneObject* hit = s.root->find(path)) return hit;
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    bool isRootName = head == s.root->name();
    for (const auto& alias : *s.aliases) isRootName = isRootName || head == alias;
    if (isRootName) {
        if (slash == std::string::npos) return s.root;
        if (SceneObject* hit = s.root->find(path.substr(slash + 1))) return hit;
    }
    if (slash != std::string::npos) return nullptr;
    // A plain name: the one object of that name anywhere in the copy.
    SceneObject* found = nullptr;
    int count = 0;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        for (SceneObject* ch : o.children()) {
            // The count goes up only on a name match, and the walk goes on after the first hit so
            // that the message can give the full number.
            if (ch->name() == path && count++ == 0) found = ch;
            visit(*ch);
        }
    };
    visit(*s.root);
    if (count > 1) {
        problem = str("ambiguous reference \"", path, "\": ", count,
                      " objects of that name in the template copy; write its path");
        return nullptr;
    }
    return found;
}

SceneObject* Builder::lookup(const Pending& p, std::string& problem) const {
    if (p.path.empty()) {
        problem = "empty object path";
        return nullptr;
    }
    // Innermost copy first, so a reference inside a nested template prefers its own objects to
    // those around it. An ambiguous name ends the search at once, even if an outer copy or the
    // scene has a single object of that name.
    for (auto it = p.scopes.rbegin(); it != p.scopes.rend(); ++it) {
        SceneObject* hit = inCopy(*it, p.path, problem);
        if (hit || !problem.empty()) return hit;
    }
    // The scene a checked copy will land in is not known yet.
    if (mode_ == BuildMode::Check) return nullptr;
    if (p.path.find('/') != std::string::npos) {
        SceneObject* hit = scene_.find(p.path, true);
        if (!hit) problem = "unresolved reference \"" + p.path + "\"";
        return hit;
    }
    SceneObject* found = nullptr;
    int count = 0;
    // A plain name must be unique in the whole scene: one match is returned, while none or several
    // is an error.
    scene_.forEach([&](SceneObject& o) {
        if (o.name() == p.path && count++ == 0) found = &o;
    });
    if (count == 0) problem = "unresolved reference \"" + p.path + "\"";
    if (count > 1) {
        problem =
            str("ambiguous reference \"", p.path, "\": ", count, " objects of that name; write its path");
        return nullptr;
    }
    return found;
}

}  // namespace engine::io
