#pragma once
// A loaded scene: its objects in scene order, their frame steps, routines, removals and physics world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class PhysicsWorld;
class Scene;

// Where template copies come from (the scene loader provides one).
class TemplateSource {
  public:
    virtual ~TemplateSource() = default;
    virtual bool has(const std::string& name) const = 0;
    // Builds a copy named name + "(Clone)" under `parent` (null: scene root); null on failure (logged).
    virtual SceneObject* build(Scene& scene, const std::string& name, SceneObject* parent) = 0;
};

class Scene {
  public:
    explicit Scene(std::string name = "");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Objects.
    SceneObject& create(const std::string& name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Visits every live object in scene order (depth first through the roots, in order). Objects added
    // during the visit may or may not be visited.
    void forEach(const std::function<void(SceneObject&)>& fn, bool includeInactive = true) const;
    template <class Fn>
    void visit(Fn&& fn, bool includeInactive = true) const {
        for (std::size_t i = 0; i < roots_.size(); ++i) visitFrom(*roots_[i], fn, includeInactive);
    }
    // True when `a` comes before `b` in scene order.
    bool precedes(const SceneObject& a, const SceneObject& b) const;

    // Lookups. A name with '/' is a path from a root; otherwise the first object of that name in scene
    // order. Only active objects unless includeInactive.
    SceneObject* find(const std::string& nameOrPath, bool includeInactive = false) const;
    // Active objects with that tag, in scene order (an index kept as objects come and go).
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // The tag's index itself: live objects with that tag in scene order, active or not (no copy; it
    // changes as objects come and go). Empty for "Untagged".
    const std::vector<SceneObject*>& objectsWithTag(const std::string& tag) const;
    // Every live object on that layer (active or not), in scene order.
    std::vector<SceneObject*> findAllInLayer(int layer) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        visit(
            [&](SceneObject& o) {
                if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
            },
            true);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        visit([&](SceneObject& o) {
            if (o.activeInHierarchy())
                for (T* c : o.getComponents<T>()) out.push_back(c);
        });
        return out;
    }
    // Live components whose class is exactly `type`, in the order they were added.
    const std::vector<Component*>& componentsOfType(const TypeInfo& type) const;

    // Template copies. The copy's first creation callbacks run before this returns; the second before
    // its first frame step. A scene holding kMaxRoots objects at its top makes no more copies (null; one
    // log line) until some are gone: effects spawned without end would otherwise fill the memory.
    static constexpr std::size_t kMaxRoots = 20000;
    bool hasTemplate(const std::string& name) const { return templates_ && templates_->has(name); }
    SceneObject* instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(const std::string& templateName, SceneObject* parent = nullptr);
    void setTemplateSource(TemplateSource* t) { templates_ = t; }
    TemplateSource* templateSource() const { return templates_; }

    // Removal at the end of this frame, or after `delay` seconds of scaled time (the first removal that
    // falls due wins).
    void destroy(SceneObject* obj);
    void destroy(SceneObject* obj, float delay);
    void destroy(Component* c);
    bool isPendingDestroy(const SceneObject* obj) const;

    // Routines.
    void startRoutine(Component& owner, Routine r);
    void stopRoutines(const Component& owner);
    std::size_t routineCount() const { return routines_.size(); }

    PhysicsWorld& physics() { return *physics_; }
    bool hasPhysics() const { return static_cast<bool>(physics_); }

    // Frame phases, called by the engine in the frame order.
    void runCreation();
    void runFixedUpdate();
    void runUpdate();
    void runRoutines();
    void runGUI();
    void endOfFrame();
    // Ends everything (routines first, then objects); the scene is empty afterwards.
    void clear();

    // Engine side: components register for callbacks when added.
    void componentAdded(Component& c);
    void objectActivated(SceneObject& o);
    void addRoot(SceneObject* o);
    void removeRoot(SceneObject* o);
    void runAwakeFor(SceneObject& root);
    // Index upkeep, called by SceneObject when a name, tag, layer or parent changes.
    void objectRenamed(SceneObject& o, const std::string& before);
    void objectRetagged(SceneObject& o, const std::string& before);
    void objectLayerChanged(SceneObject& o, int before);
    void objectReparented(SceneObject& o);
    // A component started or stopped resting (see Component::rest).
    void componentResting(Component& c, bool on);
    // Transforms that physics watches and that moved (or whose parents did) since the last take.
    void transformMoved(Transform& t) { moved_.push_back(&t); }
    void takeMovedTransforms(std::vector<Transform*>& out) {
        out.clear();
        out.swap(moved_);
    }

  private:
    friend class SceneObject;
    template <class Fn>
    static void visitFrom(SceneObject& o, Fn& fn, bool includeInactive) {
        if (!o.alive()) return;
        if (!includeInactive && !o.activeSelf()) return;
        fn(o);
        const auto& kids = o.children();
        for (std::size_t i = 0; i < kids.size(); ++i) visitFrom(*kids[i], fn, includeInactive);
    }
    // Objects of one name, tag or layer, in scene order.
    using Bucket = std::vector<SceneObject*>;
    void indexInsert(Bucket& b, SceneObject* o);
    static void indexErase(Bucket& b, SceneObject* o);
    void indexAdd(SceneObject& o);
    void indexRemove(SceneObject& o);
    void attach(SceneObject* o, SceneObject* parent);
    void detach(SceneObject* o);
    // The steps of creation and of the end of a frame, in their order.
    void wakePending();
    void startPending();
    void takeDueRemovals();
    void runRemovals();
    void closeUpRemoved();
    void dropEndedRoutines();
    void destroyNow(SceneObject* obj);
    void destroyComponentNow(Component* c);
    void collectDead();
    void freeRemoved();
    enum PassIndex { kFixedPass, kUpdatePass, kGUIPass, kPassCount };
    void runPass(PassIndex p, void (Component::*step)());

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // ownership, creation order
    std::vector<SceneObject*> roots_;
    // Each frame pass's components (those whose class has that step), in registration order, each with
    // its flags in the low bits of the address (components are aligned to a cache line), so that the pass
    // skips resting and removed ones without reading them. A removed component's entry stays, marked
    // gone, until the end of a frame when enough have gathered to be worth closing up.
    struct Pass {
        static constexpr std::uintptr_t kResting = 1, kGone = 2, kFlags = 3;
        std::vector<std::uintptr_t> entries;
        std::size_t gone = 0;
    };
    Pass passes_[kPassCount];
    // Removed this frame and waiting to be freed: objects, and the objects that lost components.
    std::vector<SceneObject*> died_, lostComponents_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    struct Scheduled {
        Ref<SceneObject> obj;
        double at;
    };
    std::vector<Scheduled> scheduled_;
    std::unordered_map<std::string, Bucket> byName_, byTag_;  // tags other than "Untagged"
    std::unordered_map<int, Bucket> byLayer_;                 // layers other than 0
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
    std::vector<Transform*> moved_;
    std::vector<Ref<SceneObject>> toDestroy_;
    std::vector<Ref<Component>> componentsToDestroy_;
    struct RunningRoutine {
        Routine::Handle handle;
        Ref<Component> owner;
    };
    std::vector<RunningRoutine> routines_;
    TemplateSource* templates_ = nullptr;
    bool roomForCopy(const std::string& templateName);
    bool fullLogged_ = false;
    std::unique_ptr<PhysicsWorld> physics_;
    bool clearing_ = false;
    bool destroying_ = false;
    // The end of a frame removes objects in a batch: a removed root and a removed object's entries in
    // the name, tag, layer and component-type indexes stay in place, marked dead, until the batch closes
    // the lists up in one pass. (Taken out one by one, a crowd of shots removed in the order they came
    // shifted the rest of each list every time.)
    bool removing_ = false;
    std::size_t firstDeadRoot_ = SIZE_MAX;
    std::vector<std::string> deadNames_, deadTags_;
    std::vector<int> deadLayers_;
    std::vector<const TypeInfo*> deadTypes_;
};

}  // namespace engine
