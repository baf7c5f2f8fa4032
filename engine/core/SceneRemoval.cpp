// The scene's removals: asked during the frame, carried out in one batch at its end (with the scheduled ones
// that fall due), then the lists closed up and what was removed freed.
#include <algorithm>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

void Scene::destroy(SceneObject* obj) {
    if (obj && obj->alive()) toDestroy_.emplace_back(obj);
}

void Scene::destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    // The first removal that falls due wins: a later, longer request changes nothing.
    const double at = Time::state().time + delay;
    if (obj->removalAt_ >= 0 && obj->removalAt_ <= at) return;
    obj->removalAt_ = at;
    scheduled_.push_back({Ref<SceneObject>(obj), at});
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
    c->runs_ = false;
    for (int p = 0; p < kPassCount; ++p) {
        if (c->slots_[p] == Component::kNoSlot) continue;
        passes_[p].entries[c->slots_[p]] |= Pass::kGone;
        ++passes_[p].gone;
        c->slots_[p] = Component::kNoSlot;
    }
    if (lostComponents_.empty() || lostComponents_.back() != c->object_)
        lostComponents_.push_back(c->object_);
    SceneObject::structureChanged();
    if (c->widget_) SceneObject::widgetsChanged();
    if (removing_) {
        // Left in its type's list, marked dead, until the batch closes the list up.
        if (deadTypes_.empty() || deadTypes_.back() != &c->type()) deadTypes_.push_back(&c->type());
        return;
    }
    if (auto it = byType_.find(&c->type()); it != byType_.end()) {
        auto& v = it->second;
        for (std::size_t i = v.size(); i-- > 0;)
            if (v[i] == c) {
                v.erase(v.begin() + long(i));
                break;
            }
    }
}

void Scene::destroyNow(SceneObject* obj) {
    if (!obj || !obj->alive()) return;
    // Children first, then this object's components.
    const auto kids = obj->children_;
    for (SceneObject* ch : kids) destroyNow(ch);
    for (auto& c : obj->components_) destroyComponentNow(c.get());
    obj->markDead();
    indexRemove(*obj);
    died_.push_back(obj);
    detach(obj);
}

void Scene::closeUpRemoved() {
    const auto dead = [](const auto* x) { return !x->alive(); };
    if (firstDeadRoot_ < roots_.size()) {
        const auto from = roots_.begin() + long(firstDeadRoot_);
        roots_.erase(std::remove_if(from, roots_.end(), dead), roots_.end());
        for (std::size_t k = firstDeadRoot_; k < roots_.size(); ++k) roots_[k]->siblingIndex_ = k;
    }
    firstDeadRoot_ = SIZE_MAX;
    auto closeUp = [&](auto& index, auto& keys) {
        std::sort(keys.begin(), keys.end(), std::less<>());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const auto& key : keys) {
            auto it = index.find(key);
            if (it == index.end()) continue;
            std::erase_if(it->second, dead);
            if (it->second.empty()) index.erase(it);
        }
        keys.clear();
    };
    closeUp(byName_, deadNames_);
    closeUp(byTag_, deadTags_);
    closeUp(byLayer_, deadLayers_);
    closeUp(byType_, deadTypes_);
}

void Scene::freeRemoved() {
    // Found by address among the scene's lists, so that the objects that stay are not visited.
    std::less<> before;
    auto among = [&](const auto& sorted, const auto* p) {
        return std::binary_search(sorted.begin(), sorted.end(), p, before);
    };
    std::sort(lostComponents_.begin(), lostComponents_.end(), before);
    lostComponents_.erase(std::unique(lostComponents_.begin(), lostComponents_.end()), lostComponents_.end());
    std::sort(died_.begin(), died_.end(), before);
    // What is removed is mostly what came last (shots, effects): the scene's list is walked from the
    // place of the first of them, found from the end by address.
    auto firstOf = [&](const auto& sorted) {
        std::size_t left = sorted.size(), i = objects_.size();
        while (left > 0 && i > 0)
            if (among(sorted, objects_[--i].get())) --left;
        return long(i);
    };
    // Moved transforms of objects about to be freed are dropped from the physics list.
    if (!died_.empty() && !moved_.empty()) {
        std::vector<const Transform*> gone;
        gone.reserve(died_.size());
        for (SceneObject* o : died_) gone.push_back(&o->transform_);
        std::sort(gone.begin(), gone.end(), before);
        moved_.erase(
            std::remove_if(moved_.begin(), moved_.end(), [&](const Transform* t) { return among(gone, t); }),
            moved_.end());
    }
    // Removed components are freed first (on objects that stay too), in the order their objects came.
    if (!lostComponents_.empty())
        for (auto it = objects_.begin() + firstOf(lostComponents_); it != objects_.end(); ++it) {
            auto& o = *it;
            if (!among(lostComponents_, o.get())) continue;
            auto& cs = o->components_;
            cs.erase(std::remove_if(cs.begin(), cs.end(),
                                    [](const std::unique_ptr<Component>& c) { return !c->alive(); }),
                     cs.end());
        }
    if (!died_.empty())
        objects_.erase(
            std::remove_if(objects_.begin() + firstOf(died_), objects_.end(),
                           [&](const std::unique_ptr<SceneObject>& o) { return among(died_, o.get()); }),
            objects_.end());
    lostComponents_.clear();
    died_.clear();
}

void Scene::dropEndedRoutines() {
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.handle; }),
        routines_.end());
}

// End of frame: the removals asked this frame and those now due, then the lists closed up and what was
// removed freed.
void Scene::endOfFrame() {
    takeDueRemovals();
    runRemovals();
    closeUpRemoved();
    collectDead();  // before anything removed is freed
    if (!lostComponents_.empty() || !died_.empty()) freeRemoved();
    dropEndedRoutines();
}

// Scheduled removals that are due join this frame's.
void Scene::takeDueRemovals() {
    const double now = Time::state().time;
    for (auto& s : scheduled_)
        if (s.obj && now + 1e-6 >= s.at) toDestroy_.push_back(s.obj);
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [now](const Scheduled& s) { return !s.obj || now + 1e-6 >= s.at; }),
                     scheduled_.end());
}

// Removal callbacks may ask for more removals; keep going until none are left.
void Scene::runRemovals() {
    removing_ = true;
    for (int round = 0; round < 8 && (!toDestroy_.empty() || !componentsToDestroy_.empty()); ++round) {
        auto objs = std::move(toDestroy_);
        toDestroy_.clear();
        auto comps = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (auto& r : comps) destroyComponentNow(r.get());
        for (auto& r : objs) destroyNow(r.get());
    }
    removing_ = false;
}

void Scene::collectDead() {
    // Closing up reads every component that moves, so it waits until a good share of a pass is gone.
    for (int p = 0; p < kPassCount; ++p) {
        Pass& pass = passes_[p];
        if (pass.gone == 0 || pass.gone * 8 < pass.entries.size()) continue;
        auto& entries = pass.entries;
        std::size_t w = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::uintptr_t e = entries[i];
            if (e & Pass::kGone) continue;
            if (w != i) {
                reinterpret_cast<Component*>(e & ~Pass::kFlags)->slots_[p] = std::uint32_t(w);
                entries[w] = e;
            }
            ++w;
        }
        entries.resize(w);
        pass.gone = 0;
    }
}

}  // namespace engine
