#pragma once
// An on-screen text drawn in the GUI pass, placed by a pixel offset from the screen's bottom left; the
// anchor says which point of the text sits there.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/gui/Gui.h"

namespace engine {

class GuiText : public Component {
    ENGINE_COMPONENT(GuiText)
  public:
    std::string text;
    Vec2 pixelOffset{0, 0};  // pixels from the screen's bottom left
    int fontSize = 0;        // 0: the GUI's default size
    TextAnchor anchor = TextAnchor::UpperLeft;
    Vec4 colour{1, 1, 1, 1};
    bool bold = false;

    void setText(const std::string& t) { text = t; }
    // Where the text is drawn this frame (GUI-pass rectangle, origin top left).
    Rect screenRect() const;

    void onGUI() override;
};

}  // namespace engine
