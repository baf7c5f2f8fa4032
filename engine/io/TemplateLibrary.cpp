/*
 * Plans each template once, tries it out in a scratch scene and makes later copies from the kept
 * plan. Every lookup goes through prepare, which moves an entry from Planning through Checking to
 * Ready, or to Broken when problems were found. Planner and builder receive this library and can
 * call back into it while an entry is unfinished, so the state tells a template that contains
 * itself from one that is merely referred to.
 */
#include "engine/io/TemplateLibrary.h"

#include "engine/core/Log.h"

namespace engine {

TemplateLibrary::Entry* TemplateLibrary::prepare(const std::string& name) {
    if (auto it = entries_.find(name); it != entries_.end()) return &it->second;
    const Content::File* file = content_.templateFile(name);
    if (!file) return nullptr;
    // Entered before planning starts, so a nested request for the same name finds this entry in
    // state Planning instead of recursing forever. The reference stays valid while nested
    // templates add entries.
    Entry& e = entries_[name];
    if (!file->problem.empty()) e.errors.addLine(file->problem);
    const nlohmann::json* read = content_.document(*file, e.errors);
    if (!read) {
        // Broken entries are kept and returned as well; null means only that the name is unknown.
        e.state = State::Broken;
        return &e;
    }
    const nlohmann::json& doc = *read;
    try {
        for (auto& [key, value] : doc.items()) {
            if (key != "name" && key != "root")
                e.errors.add(file->display, "/" + jsonPointerToken(key), "unknown key \"" + key + "\"");
        }
        auto root = doc.find("root");
        if (root == doc.end()) {
            e.errors.add(file->display, "", "missing \"root\" (the template's object)");
        } else {
            io::Planner planner(*this, e.errors, io::Planner::kMaxCopyObjects, "a copy of this template");
            planner.object(*root, file->display, "/root", e.root);
            // The file's own root name is saved before it is overwritten, so paths can still use
            // it: root "Bullet" in template "bullet_normal" becomes "bullet_normal(Clone)" with
            // alias "Bullet".
            if (!e.root.name.empty()) e.root.aliases.push_back(e.root.name);
            e.root.name = name + "(Clone)";
            e.root.copyRoot = true;
            // One copy into a scratch scene reads every field value and finds the paths inside the copy.
            e.state = State::Checking;
            // In state Checking the plan is complete, so plan() hands it out, while build() still
            // refuses copies.
            Scene scratch("template check");
            io::Builder builder(scratch, *this, e.errors, io::BuildMode::Check);
            builder.build(e.root, nullptr);
            builder.resolve();
        }
    } catch (const nlohmann::json::exception& ex) {
        e.errors.add(file->display, "", ex.what());
    }
    e.state = e.errors.empty() ? State::Ready : State::Broken;
    return &e;
}

SceneObject* TemplateLibrary::build(Scene& scene, const std::string& name, SceneObject* parent) {
    Entry* e = prepare(name);
    if (!e) {
        Log::error("no template named \"" + name + "\"");
        return nullptr;
    }
    if (e->state != State::Ready) {
        // The full problem list is logged once per template; later attempts log only the short
        // line below.
        if (!e->logged && e->state == State::Broken) {
            e->logged = true;
            e->errors.log();
        }
        Log::error("template \"" + name + "\" has errors; no copy made");
        return nullptr;
    }
    LoadErrors errors;
    // Errors of this copy stay out of the entry: a reference missing in one scene may resolve in
    // another, so the template remains Ready.
    io::Builder builder(scene, *this, errors, io::BuildMode::Copy);
    SceneObject* root = builder.build(e->root, parent);
    builder.resolve();
    if (!errors.empty()) {
        errors.log();
        // Never woken: inactive until the end of the frame removes it.
        root->setActive(false);
        scene.destroy(root);
        return nullptr;
    }
    return root;
}

LoadErrors TemplateLibrary::check(const std::string& name) {
    Entry* e = prepare(name);
    if (e) return e->errors;
    LoadErrors none;
    none.add("content/templates", "", "no template named \"" + name + "\"");
    return none;
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [name, file] : content_.templates()) out.push_back(name);
    return out;
}

const io::ObjectPlan* TemplateLibrary::plan(const std::string& name, LoadErrors& into, PlanStatus& status) {
    Entry* e = prepare(name);
    if (!e) {
        status = PlanStatus::Unknown;
        return nullptr;
    }
    if (e->state == State::Planning) {
        status = PlanStatus::ContainsItself;
        return nullptr;
    }
    // A broken plan is still returned with Ok; the problems added to `into` are what make the
    // caller fail.
    if (e->state == State::Broken) into.append(e->errors);
    status = PlanStatus::Ok;
    return &e->root;
}

bool TemplateLibrary::use(const std::string& name, LoadErrors& into) {
    Entry* e = prepare(name);
    if (!e) return false;
    // An entry still in Planning or Checking also counts as existing, so a template may refer to
    // itself by name without containing itself.
    if (e->state == State::Broken) into.append(e->errors);
    return true;
}

}  // namespace engine
