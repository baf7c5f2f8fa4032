/*
 * Keeps one object's place in the hierarchy, its active state and its component list in step with
 * the scene that indexes it. A new name, tag or layer is stored first and then reported to the
 * Scene. Switching activity takes two passes: refreshActive() settles the cached state down the
 * subtree, then propagateActive() deals with the callbacks, so a handler sees the finished state.
 * Counters shared between objects let cached lookups notice that the hierarchy or its widgets have
 * changed.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string n) {
    if (n == name_) return;
    // The scene's index is keyed by name, so the old one is kept to find the entry to move. A dead
    // object skips the report: destroyNow() has already dealt with its entries.
    std::string before = std::move(name_);
    name_ = std::move(n);
    if (alive()) scene_.objectRenamed(*this, before);
}

void SceneObject::setTag(std::string t) {
    if (t == tag_) return;
    std::string before = std::move(tag_);
    tag_ = std::move(t);
    if (alive()) scene_.objectRetagged(*this, before);
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    const int before = layer_;
    layer_ = layer;
    if (alive()) scene_.objectLayerChanged(*this, before);
}

void SceneObject::refreshActive() {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // A child whose own switch is off stays false when its parent goes off, so the walk ends
    // there.
    if (now == activeInHierarchy_) return;  // the subtree below follows this object's state already
    activeInHierarchy_ = now;
    for (auto& c : components_) c->refreshRuns();
    for (SceneObject* ch : children_) ch->refreshActive();
}

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    const bool was = activeInHierarchy();
    active_ = on;
    refreshActive();
    // Under an inactive parent only active_ changes, so neither the widget count nor any callback
    // follows.
    if (was != activeInHierarchy() && holdsWidgets()) widgetsChanged();
    if (was != activeInHierarchy()) propagateActive(was);
}

void SceneObject::propagateActive(bool wasActive) {
    if (!alive()) return;
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        scene_.objectActivated(*this);
        return;
    }
    // Going inactive: enabled, awoken components hear onDisable, children first-to-last in scene order.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Fetched by index with the size read again each turn, because an onDisable that adds a
        // component may reallocate the list.
        Component* c = components_[i].get();
        if (c->alive() && c->awoken_ && c->enabled_) c->onDisable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        SceneObject* ch = children_[i];
        // A child switched off by itself was inactive already and must not hear onDisable again.
        if (ch->alive() && ch->active_) ch->propagateActive(true);
    }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // A cycle would make every walk up parent_ endless.
    if (parent && isAncestorOf(*parent)) {
        Log::error("cannot parent \"" + name_ + "\" under its own child");
        return;
    }
    // Read before detaching, since afterwards the world pose would be worked out from the new
    // parent.
    const Vec3 wp = transform_.position();
    const Quat wr = transform_.rotation();
    const Vec3 ws = transform_.lossyScale();
    const bool wasActive = activeInHierarchy();
    scene_.detach(this);
    scene_.attach(this, parent);  // sets this object's own active-in-hierarchy state
    // Calling refreshActive() on this object would return early, its state being set already, and
    // leave the children stale.
    for (SceneObject* ch : children_) ch->refreshActive();
    transform_.parentChanged();
    scene_.objectReparented(*this);
    if (keepWorld) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        // World scale 2 under a parent of scale 4 gives local 0.5; the 1e-6 floor prevents
        // division by zero.
        transform_.setLocalScale(ws / glm::max(ps, Vec3(1e-6f)));
    }
    if (wasActive != activeInHierarchy()) propagateActive(wasActive);
}

SceneObject* SceneObject::find(const std::string& path) const {
    if (path.empty()) return const_cast<SceneObject*>(this);
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (SceneObject* ch : children_) {
        if (!ch->alive() || ch->name_ != head) continue;
        if (slash == std::string::npos) return ch;
        // For "weapon/Missile" the head is "weapon" and the rest "Missile"; if one "weapon" lacks
        // it, the next child of that name is tried.
        if (SceneObject* r = ch->find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::isAncestorOf(const SceneObject& other) const {
    for (const SceneObject* o = &other; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

bool SceneObject::holdsWidgets() const {
    // Stays set after the widget component is removed, so the answer may be true with no widget
    // left.
    if (hadWidget_) return true;
    for (const SceneObject* ch : children_)
        if (ch->holdsWidgets()) return true;
    return false;
}

void SceneObject::subtreeChanged() {
    // One new value goes to the whole chain upwards; siblings keep theirs. Coming from a shared
    // counter, stamps are good for comparing, not for counting changes.
    const std::uint64_t stamp = ++subtreeStamps_;
    for (SceneObject* o = this; o; o = o->parent_) o->subtreeStamp_ = stamp;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    structureChanged();
    subtreeChanged();
    if (raw->widget_) {
        hadWidget_ = true;
        widgetsChanged();
    }
    // The component itself does not move, so raw stays valid; it is in the list before the scene
    // hears of it.
    components_.push_back(std::move(c));
    scene_.componentAdded(*raw);
    return raw;
}

Component* SceneObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->alive() && c->type().name() == typeName) return c.get();
    return nullptr;
}

bool SceneObject::sendMessage(const std::string& message, const Value& arg, SendMode mode) {
    bool answered = false;
    // Handlers may add components; only those present now are called.
    const std::size_t n = components_.size();
    // The second test keeps the index in range if the list has become shorter meanwhile.
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        if (c->type().invoke(*c, message, arg)) answered = true;
    }
    if (!answered && mode == SendMode::RequireReceiver)
        Log::error("SendMessage " + message + " has no receiver on \"" + name_ + "\"");
    return answered;
}

bool SceneObject::broadcastInto(const std::string& message, const Value& arg) {
    // Objects without a receiver stay quiet here; broadcastMessage() logs once if the entire
    // subtree gave no answer.
    bool answered = sendMessage(message, arg, SendMode::DontRequireReceiver);
    // Copied because a handler may re-parent or add children during the loop.
    const std::vector<SceneObject*> kids = children_;
    for (SceneObject* ch : kids)
        if (ch->alive() && ch->broadcastInto(message, arg)) answered = true;
    return answered;
}

bool SceneObject::broadcastMessage(const std::string& message, const Value& arg, SendMode mode) {
    const bool answered = broadcastInto(message, arg);
    if (!answered && mode == SendMode::RequireReceiver)
        Log::error("BroadcastMessage " + message + " has no receiver on \"" + name_ + "\"");
    return answered;
}

}  // namespace engine
