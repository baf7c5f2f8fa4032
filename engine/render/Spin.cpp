#include "engine/render/Spin.h"

#include <cstdint>
#include <cstring>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Spin, t) {
    t.field("axis", &Spin::axis);
    t.field("speed", &Spin::speed);
}

namespace {

// The turn of one frame step, for the last few (step, axis) pairs asked: the parts of one model share
// theirs, and the frame time is mostly steady, so nearly every step finds its turn here.
Quat stepTurn(float step, const Vec3& axis) {
    struct Entry {
        float step = 0;
        Vec3 axis{0};
        Quat turn{1, 0, 0, 0};
    };
    static Entry cache[16];
    std::uint32_t bits;
    std::memcpy(&bits, &step, sizeof bits);
    Entry& e = cache[(bits ^ (bits >> 7) ^ (bits >> 15)) & 15u];
    if (e.step != step || e.axis != axis) {
        e.step = step;
        e.axis = axis;
        e.turn = math::angleAxis(step, axis);
    }
    return e.turn;
}

}  // namespace

void Spin::update() {
    const float step = speed * Time::deltaTime();
    if (step == 0 || axis == Vec3(0)) return;
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * stepTurn(step, axis));
}

}  // namespace engine
