#include "game/weapons/Targeting.h"

namespace game::targeting {

namespace {
// Where each search for the nearest starts: whatever is in the cone beyond it is never the nearest.
constexpr float kFarAway = 2147483648.0f;
}  // namespace

void NearestInCone::look(const engine::Scene& scene, const std::string& tag) {
    forEachInCone(scene, tag, cone_, policy_, [&](engine::SceneObject& o, float distance) {
        foundAny_ = true;
        if (distance < best_) {
            nearest_ = &o;
            best_ = distance;
        }
        return true;
    });
}

void NearestInCone::restart() {
    nearest_ = nullptr;
    best_ = kFarAway;
}

}  // namespace game::targeting
