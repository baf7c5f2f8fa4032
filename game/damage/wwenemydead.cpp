/*
 * Eases a stored pitch toward the dive angle, writes it into the rotation, then moves the object
 * using the forward direction read after that turn.
 */
#include "game/damage/wwenemydead.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
constexpr float kDivePitch = 60.0f;
constexpr float kDiveRate = 0.5f;
constexpr float kSpeed = 20.0f;
}  // namespace

ENGINE_DEFINE_COMPONENT(wwenemydead, t) {}

void wwenemydead::update() {
    const float dt = engine::Time::deltaTime();
    // Capping the share at 1 keeps a long frame from overshooting 60; from 0, a 0.02 s frame adds
    // 60 * 0.01 = 0.6 degrees.
    b = b + (kDivePitch - b) * std::min(1.0f, kDiveRate * dt);
    const engine::Vec3 e = transform().eulerAngles();
    transform().setEulerAngles(engine::Vec3(b, e.y, e.z));
    transform().translate(transform().forward() * (kSpeed * dt));
}

}  // namespace game
