#include "engine/widgets/UIImage.h"

#include <set>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/widgets/UIButton.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIImage, t) {
    t.inherit<UIWidget>();
    t.field("sprite", &UIImage::sprite);
    t.field("fillAmount", &UIImage::fillAmount);
    t.field("fillDirection", &UIImage::fillDirection);
}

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

void UIImage::draw(Draw2D& d, const Rect& r, float) {
    if (fillAmount <= 0) return;
    Vec4 tint = colour;
    std::string name = sprite;
    // A button on the same object gives the image its hover and pressed looks.
    if (UIButton* b = object().getComponent<UIButton>(); b && b->enabled()) {
        tint *= b->currentColour();
        if (const std::string& s = b->currentSprite(); !s.empty()) name = s;
    }
    tint.a *= finalAlpha();
    if (tint.a <= 0) return;
    const Rect area = fillRect(r);
    if (name.empty()) {
        d.rect(area, tint);
        return;
    }
    auto tex = guiTexture(name);
    if (!tex) {
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            Log::warning("image \"" + object().name() + "\" shows the unknown sprite \"" + name + "\"");
        d.rect(area, tint);
        return;
    }
    d.image(*tex, area, tint, fillUv(), 0);
}

}  // namespace engine
