#include "game/weapons/Crosshair.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"

namespace game {

ENGINE_DEFINE_COMPONENT(Crosshair, t) {
    t.field("crosshairTexture", &Crosshair::crosshairTexture);
}

engine::Rect Crosshair::place() {
    auto tex = engine::guiTexture(crosshairTexture);
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const int tw = tex ? tex->width() : 0;
    const int th = tex ? tex->height() : 0;
    // The square is H/15 on a side; its top-left corner sits at (W/2 - tw/2, H/2 - th) in GUI pixels,
    // halves of whole pixel sizes rounded down. The aim point is its centre, in screen pixels.
    const float side = static_cast<float>(h) / 15.0f;
    const float left = static_cast<float>(w / 2 - tw / 2);
    const float top = static_cast<float>(h / 2 - th);
    aimPoint = {left + static_cast<float>(h) / 30.0f,
                static_cast<float>(h / 2 + th) - static_cast<float>(h) / 30.0f};
    return {left, top, side, side};
}

void Crosshair::awake() {
    // Shots fired before the first GUI pass already aim through the crosshair.
    place();
}

void Crosshair::onGUI() {
    const engine::Rect r = place();
    auto tex = engine::guiTexture(crosshairTexture);
    if (tex) engine::Gui::drawTexture(r, *tex);
}

}  // namespace game
