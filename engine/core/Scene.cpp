/*
 * Keeps a scene's objects in tree order and takes their components through their life. A new
 * object is attached to a parent or the roots, then indexed by name, tag and layer; its components
 * join the frame pass lists and wait to be woken. A creation step wakes and enables them, then
 * starts them, and after that the fixed, update and GUI passes call whichever are running. Index
 * buckets stay in scene order, so a lookup returns the first match in the tree. While removing_ is
 * set, dead objects stay in the roots and buckets until the batch is closed up, so lookups check
 * alive().
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), physics_(std::make_unique<PhysicsWorld>(*this)) {}

Scene::~Scene() {
    // Tells clear() not to build another physics world for a scene that is going away.
    destroying_ = true;
    clear();
}

void Scene::clear() {
    clearing_ = true;
    SceneObject::widgetsChanged();
    // The list holds raw coroutine handles, which nothing else frees. Destroying them first also
    // runs the destructors of their locals while the objects they may refer to still exist.
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    // Components hear onDestroy before anything is freed, so they may still read each other.
    for (auto& o : objects_) {
        if (!o->alive()) continue;
        for (auto& c : o->components_)
            if (c->alive() && c->awoken_) c->onDestroy();
    }
    // Everything is marked dead before anything is freed, so a Ref from one component to another
    // reads as null in destructors, whichever of the two goes first.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDead();
        o->markDead();
    }
    objects_.clear();
    roots_.clear();
    byName_.clear();
    byTag_.clear();
    byLayer_.clear();
    byType_.clear();
    moved_.clear();
    for (Pass& p : passes_) {
        p.entries.clear();
        p.gone = 0;
    }
    lostComponents_.clear();
    died_.clear();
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
    // Attaching comes before indexing, because the index places an object by its parent chain and
    // sibling index. The returned reference outlasts growth of objects_, which owns each object
    // through its own pointer.
    attach(o, parent);
    indexAdd(*o);
    return *o;
}

// Links o as the last child of parent, or as the last root when parent is null. It must not be in
// a list already: nothing is unlinked here, so a move needs detach first.
void Scene::attach(SceneObject* o, SceneObject* parent) {
    SceneObject::structureChanged();
    if (o->holdsWidgets()) SceneObject::widgetsChanged();
    o->parent_ = parent;
    o->subtreeChanged();
    o->transform_.parent_ = parent ? &parent->transform_ : nullptr;
    // Only o's own flag is worked out, not its descendants'. An object with active_ true under an
    // inactive parent gets false here.
    o->activeInHierarchy_ = o->active_ && (!parent || parent->activeInHierarchy_);
    auto& list = parent ? parent->children_ : roots_;
    o->siblingIndex_ = list.size();
    list.push_back(o);
    o->transform_.countWatchedAbove(+1);
    for (auto& c : o->components_) c->refreshRuns();
}

void Scene::detach(SceneObject* o) {
    SceneObject::structureChanged();
    if (o->holdsWidgets()) SceneObject::widgetsChanged();
    if (o->parent_) o->parent_->subtreeChanged();
    // Must run while the old parent link still stands, the mirror of attach, which counts after
    // setting the new one.
    o->transform_.countWatchedAbove(-1);
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    std::size_t i = o->siblingIndex_;
    // The stored index is normally right and saves a search. If it does not point at o, the list
    // is searched, and an object that is not found leaves the list as it is.
    if (i >= list.size() || list[i] != o)
        i = std::size_t(std::find(list.begin(), list.end(), o) - list.begin());
    if (i < list.size()) {
        // A dead root keeps its place during a batch, so that removing many roots does not shift
        // the list each time. Only the lowest place is noted: deaths at 7, 3 and 9 leave 3, and
        // roots before it need not move.
        if (removing_ && !o->parent_ && !o->alive()) {
            firstDeadRoot_ = std::min(firstDeadRoot_, i);  // closed up with the batch
        } else {
            list.erase(list.begin() + long(i));
            // Siblings after the gap move down one: taking B out of A, B, C, D gives C index 1 and
            // D index 2.
            for (std::size_t k = i; k < list.size(); ++k) list[k]->siblingIndex_ = k;
        }
    }
    o->parent_ = nullptr;
    o->transform_.parent_ = nullptr;
}

void Scene::addRoot(SceneObject* o) {
    attach(o, nullptr);
}
void Scene::removeRoot(SceneObject* o) {
    if (!o->parent_) detach(o);
}

// Scene order is depth first, with a parent before its children. The deeper object climbs to the
// other's depth, then both climb until they share a parent, where sibling indexes decide. With a
// at depth 3 and b at depth 1, a climbs twice; landing on b means b comes first. Two roots share
// the null parent and compare their places in roots_.
bool Scene::precedes(const SceneObject& a, const SceneObject& b) const {
    if (&a == &b) return false;
    auto depth = [](const SceneObject* o) {
        int d = 0;
        for (; o->parent_; o = o->parent_) ++d;
        return d;
    };
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    int dx = depth(x), dy = depth(y);
    while (dx > dy) {
        x = x->parent_;
        --dx;
        if (x == y) return false;  // b is an ancestor of a
    }
    while (dy > dx) {
        y = y->parent_;
        --dy;
        if (x == y) return true;  // a is an ancestor of b
    }
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    return x->siblingIndex_ < y->siblingIndex_;
}

void Scene::indexInsert(Bucket& b, SceneObject* o) {
    // Objects removed in this batch leave the index before one is placed among them.
    if (removing_) std::erase_if(b, [](const SceneObject* x) { return !x->alive(); });
    // New objects mostly come last in scene order.
    if (b.empty() || precedes(*b.back(), *o)) {
        b.push_back(o);
        return;
    }
    // Binary search relies on the bucket being sorted by precedes. That is why dead objects are
    // dropped above: once detached they have no parent, and their position no longer means
    // anything.
    auto at = std::upper_bound(b.begin(), b.end(), o, [this](const SceneObject* x, const SceneObject* y) {
        return precedes(*x, *y);
    });
    b.insert(at, o);
}

// Searches from the back, where recently created objects usually are. An object that is not in the
// bucket is ignored.
void Scene::indexErase(Bucket& b, SceneObject* o) {
    for (std::size_t i = b.size(); i-- > 0;)
        if (b[i] == o) {
            b.erase(b.begin() + long(i));
            return;
        }
}

// "Untagged" and layer 0 are left out of the indexes, as they would hold nearly every ordinary
// object. Lookups for those two values walk the scene instead.
void Scene::indexAdd(SceneObject& o) {
    indexInsert(byName_[o.name_], &o);
    if (o.tag_ != "Untagged") indexInsert(byTag_[o.tag_], &o);
    if (o.layer_ != 0) indexInsert(byLayer_[o.layer_], &o);
}

void Scene::indexRemove(SceneObject& o) {
    if (removing_ && !o.alive()) {
        // Left in place, marked dead; each index it was in is closed up with the batch.
        auto note = [](auto& keys, const auto& key) {
            // Only a repeat of the last key is skipped, which is enough for runs of equal objects.
            // Names a, a, b, a are noted as a, b, a, so a key can appear more than once.
            if (keys.empty() || keys.back() != key) keys.push_back(key);
        };
        note(deadNames_, o.name_);
        if (o.tag_ != "Untagged") note(deadTags_, o.tag_);
        if (o.layer_ != 0) note(deadLayers_, o.layer_);
        return;
    }
    auto drop = [&](auto& map, const auto& key) {
        auto it = map.find(key);
        if (it == map.end()) return;
        indexErase(it->second, &o);
        if (it->second.empty()) map.erase(it);
    };
    drop(byName_, o.name_);
    if (o.tag_ != "Untagged") drop(byTag_, o.tag_);
    if (o.layer_ != 0) drop(byLayer_, o.layer_);
}

// Expects name_ to hold the new name already; the old bucket can only be found through `before`.
// Emptied buckets are erased, so names no longer in use do not pile up in the map.
void Scene::objectRenamed(SceneObject& o, const std::string& before) {
    if (auto it = byName_.find(before); it != byName_.end()) {
        indexErase(it->second, &o);
        if (it->second.empty()) byName_.erase(it);
    }
    indexInsert(byName_[o.name_], &o);
}

void Scene::objectRetagged(SceneObject& o, const std::string& before) {
    if (before != "Untagged")
        if (auto it = byTag_.find(before); it != byTag_.end()) {
            indexErase(it->second, &o);
            if (it->second.empty()) byTag_.erase(it);
        }
    if (o.tag_ != "Untagged") indexInsert(byTag_[o.tag_], &o);
}

void Scene::objectLayerChanged(SceneObject& o, int before) {
    if (before != 0)
        if (auto it = byLayer_.find(before); it != byLayer_.end()) {
            indexErase(it->second, &o);
            if (it->second.empty()) byLayer_.erase(it);
        }
    if (o.layer_ != 0) indexInsert(byLayer_[o.layer_], &o);
}

void Scene::objectReparented(SceneObject& o) {
    // The subtree moved in scene order: each of its objects takes its new place in the indexes.
    auto reindex = [this](SceneObject& x) {
        indexRemove(x);
        indexAdd(x);
    };
    visitFrom(o, reindex, true);
}

void Scene::forEach(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    visit(fn, includeInactive);
}

SceneObject* Scene::find(const std::string& nameOrPath, bool includeInactive) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string::npos) {
        std::string p = nameOrPath;
        // A leading slash ties the search to the roots: "/Gun" becomes "Gun" and matches only a
        // root, while plain "Gun" finds an object at any depth. "/A/B/C" looks for "B/C" below
        // each root named "A" in turn until one has it.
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
    auto it = byName_.find(nameOrPath);
    if (it == byName_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->alive() && (includeInactive || o->activeInHierarchy())) return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    if (tag == "Untagged") {
        SceneObject* found = nullptr;
        visit(
            [&](SceneObject& o) {
                // The walk does not stop early, so `found` is set only once to keep the first
                // match in scene order.
                if (!found && o.tag() == tag && o.activeInHierarchy()) found = &o;
            },
            false);
        return found;
    }
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->alive() && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    if (tag == "Untagged") {
        visit(
            [&](SceneObject& o) {
                if (o.tag() == tag && o.activeInHierarchy()) out.push_back(&o);
            },
            false);
        return out;
    }
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    out.reserve(it->second.size());
    for (SceneObject* o : it->second)
        if (o->alive() && o->activeInHierarchy()) out.push_back(o);
    return out;
}

// Returns the index bucket itself, without a copy or a filter: it can hold inactive objects and,
// during a removal batch, dead ones. Don't keep the reference across tag changes or removals,
// since an emptied bucket is erased. "Untagged" gives the empty list.
const std::vector<SceneObject*>& Scene::objectsWithTag(const std::string& tag) const {
    static const std::vector<SceneObject*> none;
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? none : it->second;
}

std::vector<SceneObject*> Scene::findAllInLayer(int layer) const {
    std::vector<SceneObject*> out;
    if (layer == 0) {
        visit([&](SceneObject& o) {
            if (o.layer() == 0) out.push_back(&o);
        });
        return out;
    }
    auto it = byLayer_.find(layer);
    if (it != byLayer_.end())
        for (SceneObject* o : it->second)
            if (o->alive()) out.push_back(o);
    return out;
}

const std::vector<Component*>& Scene::componentsOfType(const TypeInfo& type) const {
    static const std::vector<Component*> none;
    auto it = byType_.find(&type);
    return it == byType_.end() ? none : it->second;
}

// Limits template copies at the top of the scene; copies under a parent are not checked.
// fullLogged_ keeps a spawner that goes on asking from filling the log with the same error.
bool Scene::roomForCopy(const std::string& templateName) {
    if (roots_.size() < kMaxRoots) return true;
    if (!fullLogged_) {
        fullLogged_ = true;
        Log::error(str("scene \"", name(), "\" holds ", roots_.size(),
                       " objects at its top; no more template copies (\"", templateName,
                       "\" the first) are made until some are gone"));
    }
    return false;
}

SceneObject* Scene::instantiate(const std::string& templateName, SceneObject* parent) {
    if (!templates_ || !templates_->has(templateName)) {
        Log::error("no template named \"" + templateName + "\"");
        return nullptr;
    }
    if (!parent && !roomForCopy(templateName)) return nullptr;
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
    if (!parent && !roomForCopy(templateName)) return nullptr;
    SceneObject* o = templates_->build(*this, templateName, parent);
    if (!o) return nullptr;
    // The copy is placed before its components wake, so awake() and onEnable() already see the
    // final position and rotation.
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    runAwakeFor(*o);
    return o;
}

void Scene::componentAdded(Component& c) {
    const unsigned passes = c.type().passesOf(c);
    const unsigned bits[kPassCount] = {TypeInfo::kFixedUpdatePass, TypeInfo::kUpdatePass, TypeInfo::kGUIPass};
    for (int p = 0; p < kPassCount; ++p) {
        if (!(passes & bits[p])) continue;
        auto& entries = passes_[p].entries;
        // The component remembers its place in each pass list, so componentResting can reach its
        // entry without a search. Whoever moves entries must update slots_ too.
        c.slots_[p] = std::uint32_t(entries.size());
        entries.push_back(reinterpret_cast<std::uintptr_t>(&c) | (c.resting_ ? Pass::kResting : 0));
    }
    byType_[&c.type()].push_back(&c);
    // Wakes in the next creation step (or at once when its tree is handed over by instantiate).
    pendingAwake_.emplace_back(&c);
}

void Scene::objectActivated(SceneObject& o) {
    // Called when `o` became active in the hierarchy: wake what never woke, enable the rest.
    runAwakeFor(o);
}

// Collects first and calls back afterwards, so callbacks that change the tree cannot disturb the
// walk. An inactive child is skipped with everything below it and stays unwoken until it is
// activated. Components woken here may still be listed in pendingAwake_; wakePending passes over
// them because awoken_ is set.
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
    // Any callback may remove a component later in the list, so alive() is asked before each call.
    // These are plain pointers, so a removed component's memory must last until this function
    // returns.
    for (Component* c : woken)
        if (c->alive()) c->awake();
    for (Component* c : woken)
        if (c->alive() && c->enabled_ && c->object().activeInHierarchy()) c->onEnable();
    // Disabled components are queued as well, since startPending holds them until they can start.
    // One that died in its callbacks gives a Ref that reads as null and is dropped there.
    for (Component* c : woken) pendingStart_.emplace_back(c);
    for (Component* c : reenabled)
        if (c->alive()) c->onEnable();
}

// Creation: first callbacks, then starts.
void Scene::runCreation() {
    wakePending();
    startPending();
}

// Components added since the last creation step get their first callback, then their onEnable.
void Scene::wakePending() {
    if (pendingAwake_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Swapping empties the queue before any callback runs, so components added by an awake()
    // collect in a fresh list for the next creation step.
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

// Starts run for every woken component before its first frame step. Starts may create objects, whose own
// starts then run in the same pass.
void Scene::startPending() {
    // The limit stops starts that keep creating objects with further starts from holding up the
    // frame forever. What is left after 16 rounds stays queued for the next creation step.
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
            c->refreshRuns();
            c->start();
        }
        // Measured before the postponed ones go back, so only newly queued starts count. With
        // three disabled components waiting and nothing new, the loop ends after one round instead
        // of going over them 16 times.
        const bool progressed = !pendingStart_.empty();
        for (auto& r : later) pendingStart_.push_back(r);
        if (!progressed) break;
    }
}

// An address that is a multiple of 4 ends in two zero bits, which leaves room for flags. An entry
// without flags is the plain pointer and needs no masking.
static_assert(alignof(Component) >= 4, "frame pass entries keep their flags in an address's low bits");

// Changes only the flag in the list entries, so a pass skips a resting component without loading
// its memory. Passes the component never joined have no slot.
void Scene::componentResting(Component& c, bool on) {
    for (int p = 0; p < kPassCount; ++p) {
        if (c.slots_[p] == Component::kNoSlot) continue;
        std::uintptr_t& e = passes_[p].entries[c.slots_[p]];
        e = on ? (e | Pass::kResting) : (e & ~Pass::kResting);
    }
}

void Scene::runPass(PassIndex p, void (Component::*step)()) {
    // Components added during the pass wait for the next one; the list may grow while it runs.
    // Components and their objects lie scattered in memory; a large scene's do not stay in the caches
    // from one frame to the next. The component a few places ahead is fetched early, and a few places
    // nearer its object's transform, which most frame steps read or move.
    constexpr std::size_t kComponentAhead = 16, kTransformAhead = 8;
    // Held as a reference and indexed anew each time, because a step that adds components may
    // reallocate the vector. Entries may be flagged during a pass, but the list must not shrink
    // below n.
    const auto& entries = passes_[p].entries;
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kComponentAhead < n) {
            const std::uintptr_t e = entries[i + kComponentAhead];
            if (!(e & Pass::kFlags)) __builtin_prefetch(reinterpret_cast<const void*>(e));
        }
        // Reading object_ touches the component itself, which was fetched eight steps earlier.
        // Entry 16, for example, has its component fetched at i = 0, its object's transform at i =
        // 8, and runs at i = 16.
        if (i + kTransformAhead < n) {
            const std::uintptr_t e = entries[i + kTransformAhead];
            if (!(e & Pass::kFlags))
                __builtin_prefetch(&reinterpret_cast<const Component*>(e)->object_->transform_);
        }
        const std::uintptr_t e = entries[i];
        if (e & Pass::kFlags) continue;
        Component* c = reinterpret_cast<Component*>(e);
        if (c->runs_) (c->*step)();
    }
}

void Scene::runFixedUpdate() {
    runPass(kFixedPass, &Component::fixedUpdate);
    // Physics steps after the components, so what they changed in fixedUpdate counts in this same
    // step.
    if (physics_) physics_->step(Time::fixedDeltaTime());
}

void Scene::runUpdate() {
    runPass(kUpdatePass, &Component::update);
}

void Scene::runGUI() {
    runPass(kGUIPass, &Component::onGUI);
}

// Takes the coroutine over from r, so from here on it must be destroyed by hand. One that finishes
// without waiting is destroyed at once and never enters the list.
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

// Ended entries are only blanked, not erased, because runRoutines may be going through the list by
// index. Call it while the owner is alive: a dead owner's Ref reads as null and matches nothing
// here, and runRoutines ends those routines instead.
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
        // Cleared before resuming, because the routine's next co_await records its new wait in the
        // same promise.
        h.promise().wait = Routine::promise_type::Wait::None;
        h.resume();
        // The vector may have grown during resume; index again.
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    dropEndedRoutines();
}

}  // namespace engine
