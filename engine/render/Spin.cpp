#include "engine/render/Spin.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Spin, t) {
    t.field("axis", &Spin::axis);
    t.field("speed", &Spin::speed);
}

void Spin::update() {
    const float step = speed * Time::deltaTime();
    if (step == 0 || axis == Vec3(0)) return;
    transform().setLocalRotation(transform().localRotation() * math::angleAxis(step, axis));
}

}  // namespace engine
