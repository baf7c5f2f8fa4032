/*
 * At creation the component refills its own static health and looks up its two bar textures; after
 * that, updates feed the touch layer and GUI passes draw it. Health and textures are static, so
 * instances share them and the last one created sets them. A missing controller turns updating and
 * drawing into no-ops.
 */
#include "game/core/Countdownmissile.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/touch/TouchController.h"
#include "game/core/GlobalGameState.h"
#include "game/player/PlayerControl.h"

namespace game {

ENGINE_DEFINE_COMPONENT(Countdownmissile, t) {
    t.field("player", &Countdownmissile::player);
    t.field("cam", &Countdownmissile::cam);
    t.field("ctrl", &Countdownmissile::ctrl);
    t.field("_healthbarBG", &Countdownmissile::_healthbarBG);
    t.field("_healthbarHat", &Countdownmissile::_healthbarHat);
}

void Countdownmissile::awake() {
    if (!ctrl) engine::Log::error("Touch controller not assigned!");
    if (!cam) engine::Log::error("Camera not assigned!");
    if (ctrl) ctrl->initialise();
    myhealth = maxHealth;
    healthbarBG = healthbarTexture(_healthbarBG);
    healthbarHat = healthbarTexture(_healthbarHat);
}

void Countdownmissile::update() {
    if (!ctrl) return;
    ctrl->poll();
    ctrl->update();  // input stays with the controls; the helicopter gets none from here
}

void Countdownmissile::onGUI() {
    if (ctrl) ctrl->draw();
}

}  // namespace game
