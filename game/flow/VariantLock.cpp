/*
 * Shows or hides its object by progress in start; the first update then disables the component and
 * hides the object if mapLock is hidden.
 */
#include "game/flow/VariantLock.h"

#include "engine/core/Fields.h"
#include "game/core/GlobalEngine.h"

namespace game {

ENGINE_DEFINE_COMPONENT(VariantLock, t) {
    t.field("variant", &VariantLock::variant);
    t.field("mapLock", &VariantLock::mapLock);
}

void VariantLock::start() {
    // With maxLevel 4, variant 5 stays shown and variant 4 is hidden.
    object().setActive(GlobalEngine::maxLevel < variant);
}

void VariantLock::update() {
    setEnabled(false);
    if (const engine::SceneObject* map = mapLock.get(); map && !map->activeSelf()) object().setActive(false);
}

}  // namespace game
