/*
 * Draws a text and, when it is visible, a shadow beneath it, both scaled with the screen.
 */
#include "engine/widgets/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Fields.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UILabel, t) {
    t.inherit<UIWidget>();
    t.field("text", &UILabel::text);
    t.field("fontSize", &UILabel::fontSize);
    t.field("alignment", &UILabel::alignment);
    t.field("bold", &UILabel::bold);
    t.field("shadow", &UILabel::shadow);
}

int UILabel::pixelSize(float uiScale) const {
    // Never below 1, however small the scale: size 24 at scale 1.5 gives 36, while size 1 at 0.3
    // rounds to 0 and becomes 1.
    return std::max(1, static_cast<int>(std::lround(fontSize * uiScale)));
}

void UILabel::draw(Draw2D& d, const Rect& r, float uiScale) {
    Vec4 c = colour;
    c.a *= finalAlpha();
    // The shadow, then the text over it, from one layout of the text.
    Gui::TextCopy copies[2];
    std::size_t n = 0;
    if (shadow.a > 0 && c.a > 0) {
        Vec4 s = shadow;
        // The shadow fades along with the text, panels included.
        s.a *= c.a;
        // At least one whole pixel: scale 2 shifts by 3, scale 0.5 by 1 instead of 0.75.
        const float o = std::max(1.0f, uiScale * 1.5f);
        copies[n++] = {{r.x + o, r.y + o, r.w, r.h}, s};
    }
    copies[n++] = {r, c};
    Gui::drawTextCopies(d, text, copies, n, pixelSize(uiScale), alignment, bold);
}

}  // namespace engine
