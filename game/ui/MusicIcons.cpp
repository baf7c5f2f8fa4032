/*
 * Keeps two icon objects in step with GlobalEngine::musicEnable; update compares the flag with the
 * state last shown and switches the objects only when it has changed.
 */
#include "game/ui/MusicIcons.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "game/core/GlobalEngine.h"

namespace game {

ENGINE_DEFINE_COMPONENT(MusicIcons, t) {
    t.field("on", &MusicIcons::on);
    t.field("off", &MusicIcons::off);
}

void MusicIcons::update() {
    if (shown_ != (GlobalEngine::musicEnable ? 1 : 0)) show();
}

void MusicIcons::show() {
    shown_ = GlobalEngine::musicEnable ? 1 : 0;
    if (engine::SceneObject* o = on.get()) o->setActive(shown_ == 1);
    if (engine::SceneObject* o = off.get()) o->setActive(shown_ == 0);
}

}  // namespace game
