/*
 * Measures its text to build a rectangle around the anchor point, then lets Gui::drawText fill
 * that rectangle with the same size and weight.
 */
#include "engine/gui/GuiText.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(GuiText, t) {
    t.field("text", &GuiText::text);
    t.field("pixelOffset", &GuiText::pixelOffset);
    t.field("fontSize", &GuiText::fontSize);
    t.field("anchor", &GuiText::anchor);
    t.field("colour", &GuiText::colour);
    t.field("bold", &GuiText::bold);
}

// On a screen 600 high, offset y 100 and text height 20, a lower anchor gives top 600 - 100 - 20 =
// 480.
Rect GuiText::screenRect() const {
    GuiStyle style;
    style.fontSize = fontSize;
    style.bold = bold;
    const Vec2 size = Gui::measure(text, style);
    const int a = static_cast<int>(anchor);
    const float x = pixelOffset.x - size.x * 0.5f * static_cast<float>(a % 3);
    // Upper anchors hang the text below the point; lower ones stand it on the point.
    const float top =
        static_cast<float>(Screen::height()) - pixelOffset.y - size.y * 0.5f * static_cast<float>(a / 3);
    return {x, top, size.x, size.y};
}

void GuiText::onGUI() {
    if (text.empty()) return;
    // The rectangle already accounts for the anchor's row, so only its column is passed on, to
    // align lines of unequal width.
    Gui::drawText(Draw2D::current(), text, screenRect(), fontSize > 0 ? fontSize : Gui::kDefaultFontSize,
                  static_cast<TextAnchor>(static_cast<int>(anchor) % 3), colour, bold);
}

}  // namespace engine
