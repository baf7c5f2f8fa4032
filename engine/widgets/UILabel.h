#pragma once
// A widget showing text in its rectangle, aligned by `alignment`; the font size is in reference pixels
// and scales with the screen.
#include <string>

#include "engine/gui/Gui.h"
#include "engine/widgets/UIWidget.h"

namespace engine {

class UILabel : public UIWidget {
    ENGINE_COMPONENT(UILabel)
  public:
    UILabel() { raycastTarget = false; }

    std::string text;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // Drawn one reference pixel down and right under the text, so light text reads over snow and sky
    // (alpha 0: none).
    Vec4 shadow{0, 0, 0, 0.45f};

    void setText(const std::string& t) { text = t; }
    // The pixel size the text is drawn at under a root of scale `uiScale`.
    int pixelSize(float uiScale) const;

    void draw(Draw2D& d, const Rect& r, float uiScale) override;
};

}  // namespace engine
