#include "game/player/CameraSmoothFollow.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace game {

ENGINE_DEFINE_COMPONENT(CameraSmoothFollow, t) {
    t.field("Target", &CameraSmoothFollow::Target);
    t.field("Offset", &CameraSmoothFollow::Offset);
}

void CameraSmoothFollow::awake() {
    myTransform = &transform();
}

void CameraSmoothFollow::fixedUpdate() {
    if (!Target || !myTransform) return;  // the helicopter is gone: stay put, looking where we last looked
    const engine::Transform& target = Target->transform();
    const engine::Vec3 targetPos = target.position();
    const engine::Vec3 forward = target.forward();

    // Aim first, from where the camera is now.
    myTransform->lookAt(targetPos + forward * Offset.x, engine::math::kUp);

    // Behind the target along its own axes, raised along its own up axis.
    const engine::Vec3 follow = targetPos + (-forward + target.up() * Offset.y) * Offset.z;
    const engine::Vec3 current = myTransform->position();
    const float d = engine::math::distance(current, follow);
    const float t = std::min(1.0f, d * engine::Time::deltaTime());
    myTransform->setPosition(current + (follow - current) * t);
}

}  // namespace game
