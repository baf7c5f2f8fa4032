/*
 * Eases an object to a position through a component that begin() creates or re-aims, so a new call
 * in mid-movement continues from where the object is.
 */
#include "engine/widgets/SpringPanel.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(SpringPanel, t) {
    t.field("target", &SpringPanel::target);
    t.field("strength", &SpringPanel::strength);
}

SpringPanel* SpringPanel::begin(SceneObject& obj, const Vec3& position, float strength) {
    SpringPanel* s = obj.getComponent<SpringPanel>();
    if (!s) s = obj.addComponent<SpringPanel>();
    s->target = position;
    s->strength = strength;
    s->setEnabled(true);
    return s;
}

void SpringPanel::update() {
    Transform& t = transform();
    const float dt = Time::unscaledDeltaTime();
    // Makes the motion independent of frame rate: at strength 10, one 0.1 s frame closes about 63%
    // of the gap, just as ten 0.01 s frames do.
    const float k = 1.0f - std::exp(-strength * dt);
    const Vec3 p = t.localPosition() + (target - t.localPosition()) * k;
    // Exponential easing only approaches the target, so the last stretch is snapped.
    if (glm::length(target - p) < kArrivalDistance) {
        t.setLocalPosition(target);
        setEnabled(false);
        return;
    }
    t.setLocalPosition(p);
}

}  // namespace engine
