/*
 * Looks its texture up by name on each GUI pass and draws it over the inset, which is stored from
 * the bottom left and flipped for drawing.
 */
#include "engine/gui/GuiTexture.h"

#include <set>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/RectField.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(GuiTexture, t) {
    t.field("texture", &GuiTexture::texture);
    t.field("pixelInset", &GuiTexture::pixelInset);
    t.field("colour", &GuiTexture::colour);
}

bool GuiTexture::hitTest(const Vec2& p) const {
    return pixelInset.contains(p);
}

// On a screen 600 high, y 10 and h 50 give a top of 540.
Rect GuiTexture::screenRect() const {
    const Rect& r = pixelInset;
    return {r.x, static_cast<float>(Screen::height()) - r.y - r.h, r.w, r.h};
}

void GuiTexture::onGUI() {
    if (texture.empty()) return;
    auto tex = guiTexture(texture);
    if (!tex) {
        // Shared by all components, so a second object with the same unknown name is not reported.
        static std::set<std::string> reported;
        if (reported.insert(texture).second)
            Log::warning("\"" + object().name() + "\" shows the unknown texture \"" + texture + "\"");
        return;
    }
    Draw2D::current().image(*tex, screenRect(), colour);
}

}  // namespace engine
