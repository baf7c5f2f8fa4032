#pragma once
// A scene object: name, tag, layer, active switch, transform, children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layout.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace engine {

class Scene;

enum class SendMode { RequireReceiver, DontRequireReceiver };

// Starts on a pair of cache lines (see the layout at the end).
class alignas(128) SceneObject : public Object {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Active switch. Deactivating hides the object and its children from frame steps, physics and drawing.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents (null: to the scene root). keepWorld keeps the world pose.
    void setParent(SceneObject* parent, bool keepWorld = true);
    // Child by name or path relative to this object ("weapon/Missile"); null when absent.
    SceneObject* find(const std::string& path) const;
    // Path from the scene root ("Player/weapon/Missile").
    std::string path() const;
    // True when `other` is this object or below it.
    bool isAncestorOf(const SceneObject& other) const;

    // Components.
    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(std::unique_ptr<Component>(new T())));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // First in this object or its children (depth first); inactive children only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto p = getComponent<T>()) return p;
        for (SceneObject* ch : children_)
            if (ch->alive())
                if (auto p = ch->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto p = o->getComponent<T>()) return p;
        return nullptr;
    }
    Component* getComponent(const std::string& typeName) const;

    // Counts changes of any scene's structure (objects added, removed or re-parented, components added or
    // removed), so that lookups through the hierarchy may be cached until it changes.
    static std::uint64_t structureEpoch() { return structureEpoch_; }
    static void structureChanged() { ++structureEpoch_; }
    // Counts the changes that may concern a widget tree: widget components added, removed, switched on or
    // off, and objects holding them (in themselves or below) added, removed, re-parented, activated or
    // deactivated. Widgets keep what they look up through the hierarchy, and roots their draw order,
    // until it changes; projectiles coming and going leave it alone.
    static std::uint64_t widgetEpoch() { return widgetEpoch_; }
    static void widgetsChanged() { ++widgetEpoch_; }
    // This object or one below it has held a widget component.
    bool holdsWidgets() const;
    // Moves when an object is attached below this one or taken from below it (re-parented, removed), or a
    // component is added to it or to one below it. A gathering of the subtree's components (all of them,
    // active or not) held as handles stays what a new gathering would give while this stays: components
    // removed since read as missing through their handles.
    std::uint64_t subtreeStamp() const { return subtreeStamp_; }

    // Named messages: calls every component of this object that answers `message`. Returns whether any did.
    bool sendMessage(const std::string& message, const Value& arg = {},
                     SendMode mode = SendMode::RequireReceiver);
    // The same for this object and all its children.
    bool broadcastMessage(const std::string& message, const Value& arg = {},
                          SendMode mode = SendMode::RequireReceiver);

  private:
    friend class Scene;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (c->alive())
                if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (SceneObject* ch : children_)
            if (ch->alive()) ch->collectInChildren<T>(out, includeInactive);
    }
    // A new stamp for this object and every one above it.
    void subtreeChanged();
    void propagateActive(bool wasActive);
    void refreshActive();
    bool broadcastInto(const std::string& message, const Value& arg);

    // Laid out by use: what walks over many objects read (the hierarchy, the scene, the layer and the
    // active switches) fills the cache line just before the transform's first, the two making one of
    // the pairs of lines that the processor fetches together; names and the component list come first.
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t siblingIndex_ = 0;  // place among the parent's children (or the scene's roots)
    double removalAt_ = -1;         // when a timed removal falls due (negative: none set)
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Scene& scene_;
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = true;  // this and every parent active (kept as switches and parents change)
    bool hadWidget_ = false;         // a widget component was added to it
    std::uint64_t subtreeStamp_ = 0;
    Transform transform_;
    static inline std::uint64_t subtreeStamps_ = 0;
    static inline std::uint64_t structureEpoch_ = 0;
    static inline std::uint64_t widgetEpoch_ = 0;

    static void pinLayout() {
#if ENGINE_LAYOUT_PINNED
        ENGINE_LAYOUT_PINS_BEGIN
        static_assert(alignof(SceneObject) == 128 && sizeof(SceneObject) == 512,
                      "from a pair of lines' start");
        static_assert(offsetof(SceneObject, transform_) % 128 == 64, "the transform: second line of a pair");
        static_assert(offsetof(SceneObject, parent_) >= offsetof(SceneObject, transform_) - 64 &&
                          offsetof(SceneObject, activeInHierarchy_) < offsetof(SceneObject, transform_),
                      "the hierarchy, scene, layer and switches: the line before the transform");
        ENGINE_LAYOUT_PINS_END
#endif
    }
};

// For walks over many objects that read each one's active switch and world pose (a launcher looking for
// targets): call before reading objects[i]. Fetches the object eight ahead (its active switches and its
// transform's first two lines) and, four ahead, its parent's transform, which a world pose is made from.
inline void fetchAheadOfPoses(const std::vector<SceneObject*>& objects, std::size_t i) {
    if (i + 8 < objects.size()) fetchLines(&objects[i + 8]->transform(), {-1, 0, 1});  // -1: the switches
    if (i + 4 < objects.size())
        if (const Transform* p = objects[i + 4]->transform().parent()) fetchLines(p, {0, 1});
}

// Calls fn(object) on each of `objects` that is active in the hierarchy, in order, fetching ahead the
// switches and poses that such a walk reads (see fetchAheadOfPoses). fn returns false to stop the walk;
// gives whether the walk went to the end.
template <class Fn>
bool forEachActive(const std::vector<SceneObject*>& objects, Fn&& fn) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        fetchAheadOfPoses(objects, i);
        SceneObject* o = objects[i];
        if (o->activeInHierarchy() && !fn(*o)) return false;
    }
    return true;
}

}  // namespace engine
