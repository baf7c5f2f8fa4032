/*
 * Draws a tinted picture or plain colour, optionally under a frame, cut down to a fill amount. The
 * draw call settles tint and sprite name first, letting an enabled button on the same object
 * change both, then paints the picture and lastly the frame. The same cut is applied to the screen
 * rectangle and to the texture coordinates, so a partial fill crops the picture instead of
 * squashing it.
 */
#include "engine/widgets/UIImage.h"

#include <algorithm>
#include <set>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Gui.h"
#include "engine/widgets/UIButton.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIImage, t) {
    t.inherit<UIWidget>();
    t.field("sprite", &UIImage::sprite);
    t.field("fillAmount", &UIImage::fillAmount);
    t.field("fillDirection", &UIImage::fillDirection);
    t.field("frame", &UIImage::frame);
    t.field("frameInset", &UIImage::frameInset, {0, 1000});
}

// Fills that start at the right or bottom move the origin as the size shrinks, which keeps that
// edge in place: with fillAmount 0.25, x 100 and w 200 become x 250 and w 50 for RightToLeft.
Rect UIImage::fillRect(const Rect& r) const {
    const float f = math::clamp01(fillAmount);
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            return {r.x, r.y, r.w * f, r.h};
        case FillDirection::RightToLeft:
            return {r.x + r.w * (1 - f), r.y, r.w * f, r.h};
        case FillDirection::BottomToTop:
            return {r.x, r.y + r.h * (1 - f), r.w, r.h * f};
        case FillDirection::TopToBottom:
            return {r.x, r.y, r.w, r.h * f};
    }
    return r;
}

Rect UIImage::fillUv() const {
    return fillRect(Rect{0, 0, 1, 1});
}

UIButton* UIImage::button() const {
    if (buttonEpoch_ != SceneObject::widgetEpoch()) {
        button_ = object().getComponent<UIButton>();
        buttonEpoch_ = SceneObject::widgetEpoch();
    }
    return button_;
}

void UIImage::draw(Draw2D& d, const Rect& r, float uiScale) {
    if (fillAmount <= 0) return;
    Vec4 tint = colour;
    std::string name = sprite;
    // A button on the same object gives the image its hover and pressed looks.
    if (UIButton* b = button(); b && b->enabled()) {
        tint *= b->currentColour();
        if (const std::string& s = b->currentSprite(); !s.empty()) name = s;
    }
    tint.a *= finalAlpha();
    if (tint.a <= 0) return;
    if (!frame.empty()) {
        // Capped at half of each side so the inner size can't go negative: inset 10 at scale 2
        // asks for 20, but a 30 by 60 rectangle allows 15, leaving a width of 0.
        const float in = std::min({frameInset * uiScale, r.w * 0.5f, r.h * 0.5f});
        const Rect picture{r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in};
        drawPicture(d, name, picture, tint, uiScale);
        // The frame takes only the alpha, so neither `colour` nor the button's colour tints it,
        // and a partial fill doesn't cut it.
        drawFrame(d, r, tint.a, uiScale);
        return;
    }
    drawPicture(d, name, r, tint, uiScale);
}

std::shared_ptr<Texture> UIImage::texture(const std::string& name, const char* problem) const {
    auto tex = guiTexture(name);
    // One set serves all images and both messages, so a name reported as a sprite is not reported
    // again as a frame.
    static std::set<std::string> reported;
    if (!tex && reported.insert(name).second)
        Log::warning("image \"" + object().name() + "\" " + problem + " \"" + name + "\"");
    return tex;
}

void UIImage::drawPicture(Draw2D& d, const std::string& name, const Rect& r, const Vec4& tint,
                          float uiScale) {
    const Rect area = fillRect(r);
    if (name.empty()) {
        d.rect(area, tint);
        return;
    }
    auto tex = texture(name, "shows the unknown sprite");
    if (!tex) {
        d.rect(area, tint);
        return;
    }
    // Slicing is given no texture cut, so a partial fill takes the plain path below.
    if (tex->sliceUv > 0 && tex->slicePixels > 0 && fillAmount >= 1) {
        Gui::drawSliced(d, *tex, area, tint, uiScale);
        return;
    }
    d.image(*tex, area, tint, fillUv(), 0);
}

void UIImage::drawFrame(Draw2D& d, const Rect& r, float alpha, float uiScale) const {
    auto tex = texture(frame, "has the unknown frame");
    if (!tex) return;
    const Vec4 tint(1, 1, 1, alpha);
    if (tex->sliceUv > 0 && tex->slicePixels > 0)
        Gui::drawSliced(d, *tex, r, tint, uiScale);
    else
        d.image(*tex, r, tint, Rect{0, 0, 1, 1}, 0);
}

}  // namespace engine
