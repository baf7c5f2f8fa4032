#pragma once
// Base of every behaviour attached to a scene object.
#include <cstdint>
#include <string>

#include "engine/core/Layout.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Value.h"

namespace engine {

class SceneObject;
class Scene;
class Transform;
class Routine;
struct Collision;

// Each component starts on a cache line, so that what the frame passes read first (the vtable pointer,
// the run flag, the object) and a small component's own fields share one line.
class alignas(64) Component : public Object {
  public:
    ~Component() override = default;
    virtual const TypeInfo& type() const = 0;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an active object, and past its first creation callback.
    bool isActiveAndEnabled() const;

    // Lifecycle (the frame order: awake, start, fixedUpdate, update, onGUI; events after physics).
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onGUI() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(SceneObject&) {}
    virtual void onTriggerExit(SceneObject&) {}

    // Timed routines owned by this component: they end when it is removed or the scene ends.
    void startRoutine(Routine routine);
    // Starts a routine registered by name (see TypeInfo); logs an error when there is none.
    bool startRoutine(const std::string& name, const Value& arg = {});
    void stopAllRoutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // A component with nothing to do in its frame steps until something starts it again (an idle
    // emitter, a silent sound) may rest: the frame passes skip it without reading it. Waking takes it
    // back at once, so that a component woken by one earlier in the same pass still runs in that pass.
    void rest();
    void wake();
    bool resting() const { return resting_; }

  protected:
    // Widget components say so when made: their changes move SceneObject::widgetEpoch().
    void countAsWidget() { widget_ = true; }

  private:
    friend class SceneObject;
    friend class Scene;
    // Brings `runs_` up to date after the switch, the start, the removal or the object's state changed.
    void refreshRuns();
    void setResting(bool on);
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);
    // The flags come first, into the room the base class leaves after its own members.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    // Started, enabled, not removed and on an object active in the hierarchy: the frame passes call it.
    bool runs_ : 1 = false;
    bool resting_ : 1 = false;
    bool widget_ : 1 = false;
    // Where the component sits in each frame pass (fixed, update, GUI), or kNoSlot.
    std::uint32_t slots_[3] = {kNoSlot, kNoSlot, kNoSlot};
    SceneObject* object_ = nullptr;

    static void pinLayout() {
#if ENGINE_LAYOUT_PINNED
        ENGINE_LAYOUT_PINS_BEGIN
        static_assert(alignof(Component) == 64 && sizeof(Component) == 64, "one line, from its start");
        static_assert(offsetof(Component, object_) + sizeof(SceneObject*) <= 48,
                      "the vtable pointer, the flags and the object leave a small component room in line 0");
        ENGINE_LAYOUT_PINS_END
#endif
    }
};

}  // namespace engine
