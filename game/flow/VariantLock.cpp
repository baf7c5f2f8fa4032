#include "game/flow/VariantLock.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "game/core/GlobalEngine.h"

namespace game {

ENGINE_DEFINE_COMPONENT(VariantLock, t) {
    t.field("variant", &VariantLock::variant);
}

void VariantLock::start() {
    object().setActive(GlobalEngine::maxLevel < variant);
}

}  // namespace game
