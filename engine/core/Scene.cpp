#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), physics_(std::make_unique<PhysicsWorld>(*this)) {}

Scene::~Scene() {
    destroying_ = true;
    clear();
}

void Scene::clear() {
    clearing_ = true;
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    // Components hear onDestroy before anything is freed, so they may still read each other.
    for (auto& o : objects_) {
        if (!o->alive()) continue;
        for (auto& c : o->components_)
            if (c->alive() && c->awoken_) c->onDestroy();
    }
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    objects_.clear();
    roots_.clear();
    behaviours_.clear();
    pendingAwake_.clear();
    pendingStart_.clear();
    scheduled_.clear();
    toDestroy_.clear();
    componentsToDestroy_.clear();
    // A fresh, empty world, so that a cleared scene can be filled again.
    physics_.reset();
    if (!destroying_) physics_ = std::make_unique<PhysicsWorld>(*this);
    clearing_ = false;
}

SceneObject& Scene::create(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    return *o;
}

void Scene::addRoot(SceneObject* o) {
    roots_.push_back(o);
}
void Scene::removeRoot(SceneObject* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

namespace {
void visit(SceneObject& o, const std::function<void(SceneObject&)>& fn, bool includeInactive) {
    if (!o.alive()) return;
    if (!includeInactive && !o.activeSelf()) return;
    fn(o);
    const auto kids = o.children();
    for (SceneObject* ch : kids) visit(*ch, fn, includeInactive);
}
}  // namespace

void Scene::forEach(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    const auto roots = roots_;
    for (SceneObject* r : roots) visit(*r, fn, includeInactive);
}

SceneObject* Scene::find(const std::string& nameOrPath, bool includeInactive) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string::npos) {
        std::string p = nameOrPath;
        if (p.front() == '/') p.erase(0, 1);
        const auto slash = p.find('/');
        const std::string head = p.substr(0, slash);
        for (SceneObject* r : roots_) {
            if (!r->alive() || r->name() != head) continue;
            SceneObject* hit = slash == std::string::npos ? r : r->find(p.substr(slash + 1));
            if (hit && (includeInactive || hit->activeInHierarchy())) return hit;
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    forEach(
        [&](SceneObject& o) {
            if (!found && o.name() == nameOrPath && (includeInactive || o.activeInHierarchy())) found = &o;
        },
        includeInactive);
    return found;
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    SceneObject* found = nullptr;
    forEach(
        [&](SceneObject& o) {
            if (!found && o.tag() == tag && o.activeInHierarchy()) found = &o;
        },
        false);
    return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    forEach(
        [&](SceneObject& o) {
            if (o.tag() == tag && o.activeInHierarchy()) out.push_back(&o);
        },
        false);
    return out;
}

SceneObject* Scene::instantiate(const std::string& templateName, SceneObject* parent) {
    if (!templates_ || !templates_->has(templateName)) {
        Log::error("no template named \"" + templateName + "\"");
        return nullptr;
    }
    SceneObject* o = templates_->build(*this, templateName, parent);
    if (o) runAwakeFor(*o);
    return o;
}

SceneObject* Scene::instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    if (!templates_ || !templates_->has(templateName)) {
        Log::error("no template named \"" + templateName + "\"");
        return nullptr;
    }
    SceneObject* o = templates_->build(*this, templateName, parent);
    if (!o) return nullptr;
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    runAwakeFor(*o);
    return o;
}

void Scene::componentAdded(Component& c) {
    behaviours_.emplace_back(&c);
    // Wakes in the next creation step (or at once when its tree is handed over by instantiate).
    pendingAwake_.emplace_back(&c);
}

void Scene::objectActivated(SceneObject& o) {
    // Called when `o` became active in the hierarchy: wake what never woke, enable the rest.
    runAwakeFor(o);
}

void Scene::runAwakeFor(SceneObject& root) {
    std::vector<Component*> woken;
    std::vector<Component*> reenabled;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.alive() || !o.activeInHierarchy()) return;
        for (auto& c : o.components_) {
            if (!c->alive()) continue;
            if (!c->awoken_)
                woken.push_back(c.get());
            else if (c->enabled_)
                reenabled.push_back(c.get());
        }
        const auto kids = o.children_;
        for (SceneObject* ch : kids) collect(*ch);
    };
    collect(root);
    // Every first callback of the tree runs before any onEnable of it.
    for (Component* c : woken) c->awoken_ = true;
    for (Component* c : woken)
        if (c->alive()) c->awake();
    for (Component* c : woken)
        if (c->alive() && c->enabled_ && c->object().activeInHierarchy()) c->onEnable();
    for (Component* c : woken) pendingStart_.emplace_back(c);
    for (Component* c : reenabled)
        if (c->alive()) c->onEnable();
}

void Scene::runCreation() {
    if (!pendingAwake_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingAwake_);
        std::vector<Component*> woken;
        for (auto& r : batch) {
            Component* c = r.get();
            // Components of inactive objects wake when their object is first activated.
            if (c && !c->awoken_ && c->object().activeInHierarchy()) {
                c->awoken_ = true;
                woken.push_back(c);
            }
        }
        for (Component* c : woken)
            if (c->alive()) c->awake();
        for (Component* c : woken)
            if (c->alive() && c->enabled_ && c->object().activeInHierarchy()) c->onEnable();
        for (Component* c : woken) pendingStart_.emplace_back(c);
    }
    // Starts run for every woken component before its first frame step. Starts may create objects,
    // whose own starts then run in the same pass.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        std::vector<Ref<Component>> later;
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_) continue;
            if (!c->enabled_ || !c->object().activeInHierarchy()) {
                later.push_back(r);  // starts when first enabled and active
                continue;
            }
            c->started_ = true;
            c->start();
        }
        const bool progressed = !pendingStart_.empty();
        for (auto& r : later) pendingStart_.push_back(r);
        if (!progressed) break;
    }
}

void Scene::collectDead() {
    behaviours_.erase(
        std::remove_if(behaviours_.begin(), behaviours_.end(), [](const Ref<Component>& r) { return !r; }),
        behaviours_.end());
}

void Scene::runFixedUpdate() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i].get();
        if (c && c->started_ && c->enabled_ && c->object().activeInHierarchy()) c->fixedUpdate();
    }
    if (physics_) physics_->step(Time::fixedDeltaTime());
}

void Scene::runUpdate() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i].get();
        if (c && c->started_ && c->enabled_ && c->object().activeInHierarchy()) c->update();
    }
}

void Scene::runGUI() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i].get();
        if (c && c->started_ && c->enabled_ && c->object().activeInHierarchy()) c->onGUI();
    }
}

void Scene::startRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume();  // runs up to its first wait
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({h, Ref<Component>(&owner)});
}

void Scene::stopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.handle && r.owner.get() == &owner) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Scene::runRoutines() {
    const std::size_t n = routines_.size();  // routines started during this step wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (!routines_[i].owner) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (!Routine::ready(h.promise())) continue;
        h.promise().wait = Routine::promise_type::Wait::None;
        h.resume();
        // The vector may have grown during resume; index again.
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.handle; }),
        routines_.end());
}

void Scene::destroy(SceneObject* obj) {
    if (obj && obj->alive()) toDestroy_.emplace_back(obj);
}

void Scene::destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->alive() || obj->removalScheduled_) return;  // the first schedule wins
    obj->removalScheduled_ = true;
    scheduled_.push_back({Ref<SceneObject>(obj), Time::state().time + delay});
}

void Scene::destroy(Component* c) {
    if (c && c->alive()) componentsToDestroy_.emplace_back(c);
}

bool Scene::isPendingDestroy(const SceneObject* obj) const {
    for (auto& r : toDestroy_)
        if (r.get() == obj) return true;
    return false;
}

void Scene::destroyComponentNow(Component* c) {
    if (!c || !c->alive()) return;
    if (c->awoken_) {
        if (c->enabled_ && c->object().activeInHierarchy()) c->onDisable();
        c->onDestroy();
    }
    stopRoutines(*c);
    c->markDead();
}

void Scene::destroyNow(SceneObject* obj) {
    if (!obj || !obj->alive()) return;
    // Children first, then this object's components.
    const auto kids = obj->children_;
    for (SceneObject* ch : kids) destroyNow(ch);
    for (auto& c : obj->components_) destroyComponentNow(c.get());
    obj->markDead();
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
        obj->parent_ = nullptr;
    } else {
        removeRoot(obj);
    }
}

void Scene::endOfFrame() {
    const double now = Time::state().time;
    for (auto& s : scheduled_)
        if (s.obj && now + 1e-6 >= s.at) toDestroy_.push_back(s.obj);
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [now](const Scheduled& s) { return !s.obj || now + 1e-6 >= s.at; }),
                     scheduled_.end());
    // Removal callbacks may ask for more removals; keep going until none are left.
    for (int round = 0; round < 8 && (!toDestroy_.empty() || !componentsToDestroy_.empty()); ++round) {
        auto objs = std::move(toDestroy_);
        toDestroy_.clear();
        auto comps = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (auto& r : comps) destroyComponentNow(r.get());
        for (auto& r : objs) destroyNow(r.get());
    }
    bool anyDead = false;
    for (auto& o : objects_)
        if (!o->alive()) anyDead = true;
    if (anyDead) {
        // Free components that died on live objects too.
        for (auto& o : objects_) {
            auto& cs = o->components_;
            cs.erase(std::remove_if(cs.begin(), cs.end(),
                                    [](const std::unique_ptr<Component>& c) { return !c->alive(); }),
                     cs.end());
        }
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return !o->alive(); }),
                       objects_.end());
    }
    collectDead();
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.handle; }),
        routines_.end());
}

}  // namespace engine
