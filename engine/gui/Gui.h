#pragma once
// The immediate GUI of the GUI pass: textures and labels drawn where they are asked for, in screen pixels
// from the top left. Meant for components' onGUI; it draws through Draw2D::current(), so it also runs
// (and counts) headless.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// How a label looks. A default style is the GUI's default: white, default size, upper left.
struct GuiStyle {
    Vec4 textColour{1, 1, 1, 1};
    int fontSize = 0;  // 0: Gui::kDefaultFontSize
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
};

class Gui {
  public:
    static constexpr int kDefaultFontSize = 14;

    // A texture stretched over `r`, tinted by the GUI colour.
    static void drawTexture(const Rect& r, const Texture& tex);
    static void texture(const Rect& r, const Texture& tex) { drawTexture(r, tex); }
    // A texture from the TextureLibrary by name; an unknown name draws nothing (logged once per name).
    // `uv` picks the part of the texture to stretch over `r` (0..1, v down).
    static void drawTexture(const Rect& r, const std::string& textureName, const Rect& uv = {0, 0, 1, 1});
    // A filled rectangle.
    static void box(const Rect& r, const Vec4& colour);
    // Text placed in `r` by the style's alignment (each line aligned on its own).
    static void label(const Rect& r, const std::string& text, const GuiStyle& style = {});

    // Tint multiplied into everything the immediate GUI draws (default white).
    static const Vec4& colour() { return colour_; }
    static void setColour(const Vec4& c) { colour_ = c; }

    // Size of `text` in pixels with the style's font.
    static Vec2 measure(const std::string& text, const GuiStyle& style = {});
    static int fontSizeOf(const GuiStyle& style) {
        return style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
    }

    // A texture that carries a nine-slice frame (Texture::sliceUv) over `r`: corners at their own size of
    // slicePixels * `scale` screen pixels (never more than half of `r`), edges stretched one way, the
    // middle both. Nine calls, corners first row by row.
    static void drawSliced(Draw2D& d, const Texture& tex, const Rect& r, const Vec4& tint, float scale);

    // Text laid out in a rectangle; shared by labels, on-screen texts and widget labels.
    static void drawText(Draw2D& d, const std::string& text, const Rect& r, int pixelSize, TextAnchor anchor,
                         const Vec4& colour, bool bold = false);
    // The same text drawn in several rectangles (an outline under it), laid out once: the same quads, in
    // the same order, as drawText called for each copy in turn.
    struct TextCopy {
        Rect rect;
        Vec4 colour;
    };
    static void drawTextCopies(Draw2D& d, std::string_view text, const TextCopy* copies, std::size_t count,
                               int pixelSize, TextAnchor anchor, bool bold = false);

  private:
    static inline Vec4 colour_{1, 1, 1, 1};
};

}  // namespace engine
