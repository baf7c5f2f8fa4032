/*
 * Copies the object's world position into a field that stays unchanged until the next refresh().
 */
#include "game/enemies/ground/PatrolPoint.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(PatrolPoint, t) {
    t.field("position", &PatrolPoint::position);
}

void PatrolPoint::refresh() {
    position = transform().position();
}

void PatrolPoint::awake() {
    refresh();
}

}  // namespace game
