#pragma once
// An on-screen texture drawn in the GUI pass: a texture from the TextureLibrary over a pixel rectangle
// given from the bottom left of the screen (the same frame as pointer positions).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Draw2D.h"

namespace engine {

class GuiTexture : public Component {
    ENGINE_COMPONENT(GuiTexture)
  public:
    std::string texture;  // name in the TextureLibrary
    Rect pixelInset;      // x, y from the screen's bottom left; width, height in pixels
    Vec4 colour{1, 1, 1, 1};

    // Whether a screen point (pixels, origin bottom left) lies in the pixel inset. Only the rectangle
    // counts: the enable switch does not change it.
    bool hitTest(const Vec2& screenPoint) const;
    // The inset as a GUI-pass rectangle (origin top left) on the current screen.
    Rect screenRect() const;
    // The inset's centre as a screen point (origin bottom left).
    Vec2 screenCentre() const {
        return {pixelInset.x + pixelInset.w * 0.5f, pixelInset.y + pixelInset.h * 0.5f};
    }

    void onGUI() override;
};

}  // namespace engine
