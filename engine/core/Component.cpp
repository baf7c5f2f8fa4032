/*
 * Keeps a component's state flags in step with its object and scene. Switching it on or off
 * recomputes the cached run flag before any callback, while resting and routines are passed to the
 * scene, reached through the owning object.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}

void Component::refreshRuns() {
    runs_ = started_ && enabled_ && object_ && object_->activeInHierarchy() && alive();
}

void Component::rest() {
    setResting(true);
}
void Component::wake() {
    setResting(false);
}
// Repeated calls stop at the first test, so the scene hears of each change once. With no object,
// or after removal, only the flag changes.
void Component::setResting(bool on) {
    if (resting_ == on) return;
    resting_ = on;
    if (object_ && alive()) object_->scene().componentResting(*this, on);
}

// Before awake, or on an inactive object, the switch is recorded but neither callback runs.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refreshRuns();
    if (widget_) SceneObject::widgetsChanged();
    if (!alive() || !awoken_ || !object_->activeInHierarchy()) return;
    if (on)
        onEnable();
    else
        onDisable();
}

// Unlike runs_, this is already true between awake and start.
bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && alive() && object_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    scene().startRoutine(*this, std::move(routine));
}

bool Component::startRoutine(const std::string& name, const Value& arg) {
    if (type().startRoutine(*this, name, arg)) return true;
    Log::error("no routine \"" + name + "\" on " + type().name() + " of \"" + object_->name() + "\"");
    return false;
}

void Component::stopAllRoutines() {
    scene().stopRoutines(*this);
}

}  // namespace engine
