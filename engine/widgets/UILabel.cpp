#include "engine/widgets/UILabel.h"

#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UILabel, t) {
    t.inherit<UIWidget>();
    t.field("text", &UILabel::text);
    t.field("fontSize", &UILabel::fontSize);
    t.field("alignment", &UILabel::alignment);
    t.field("bold", &UILabel::bold);
}

int UILabel::pixelSize(float uiScale) const {
    return std::max(1, static_cast<int>(std::lround(fontSize * uiScale)));
}

void UILabel::draw(Draw2D& d, const Rect& r, float uiScale) {
    Vec4 c = colour;
    c.a *= finalAlpha();
    Gui::drawText(d, text, r, pixelSize(uiScale), alignment, c, bold);
}

}  // namespace engine
