/*
 * Draws textures, boxes and aligned text at once, in screen pixels. The calls made without a
 * Draw2D take the current one and apply the shared GUI colour; those handed a Draw2D use the
 * colour they are given, so a caller wanting the tint must multiply it in first, as label does.
 * Text goes through Font, one line at a time, and is placed by splitting the anchor into a column
 * and a row.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Font.h"

namespace engine {

namespace {

// Relies on TextAnchor's order, three anchors to a row: MiddleRight is 5, so its column is 5 % 3 =
// 2 and its row 5 / 3 = 1.
int column(TextAnchor a) {
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int row(TextAnchor a) {
    return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

}  // namespace

void Gui::drawTexture(const Rect& r, const Texture& tex) {
    Draw2D::current().image(tex, r, colour_);
}

void Gui::drawTexture(const Rect& r, const std::string& textureName, const Rect& uv) {
    auto tex = guiTexture(textureName);
    if (!tex) {
        static std::set<std::string> reported;
        // insert() reports true only for a name not seen before, so a missing texture asked for on
        // every frame logs a single warning.
        if (reported.insert(textureName).second) Log::warning("no texture named \"" + textureName + "\"");
        return;
    }
    Draw2D::current().image(*tex, r, colour_, uv);
}

void Gui::drawSliced(Draw2D& d, const Texture& tex, const Rect& r, const Vec4& tint, float scale) {
    // Limiting the border to half of each side stops opposite corners from overlapping. With a 16
    // pixel border on a rectangle 20 wide and 100 high, b is 10, the middle column has no width,
    // and six parts are drawn.
    const float b = std::min({tex.slicePixels * scale, r.w * 0.5f, r.h * 0.5f});
    // Beyond 0.5 the left and right borders would cross in the texture, and the middle part would
    // be read backwards.
    const float u = std::clamp(tex.sliceUv, 0.0f, 0.5f);
    const float xs[] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
    const float ys[] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    const float us[] = {0, u, 1 - u, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (part.w <= 0 || part.h <= 0) continue;
            d.image(tex, part, tint, Rect{us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]}, 0);
        }
}

void Gui::box(const Rect& r, const Vec4& c) {
    Draw2D::current().rect(r, c * colour_);
}

void Gui::label(const Rect& r, const std::string& text, const GuiStyle& style) {
    drawText(Draw2D::current(), text, r, fontSizeOf(style), style.alignment, style.textColour * colour_,
             style.bold);
}

Vec2 Gui::measure(const std::string& text, const GuiStyle& style) {
    return Font::get(style.bold ? FontFace::Bold : FontFace::Regular).measure(text, fontSizeOf(style));
}

void Gui::drawText(Draw2D& d, const std::string& text, const Rect& r, int pixelSize, TextAnchor anchor,
                   const Vec4& colour, bool bold) {
    // Text that cannot be seen returns before a font is loaded or an atlas baked.
    if (text.empty() || colour.a <= 0) return;
    Font& font = Font::get(bold ? FontFace::Bold : FontFace::Regular);
    const float lh = font.lineHeight(pixelSize);
    // The block's height, as Font::measure gives it (each line is measured once, below).
    const float height = float(std::count(text.begin(), text.end(), '\n') + 1) * lh;
    float top = r.y;
    // With r.y = 10, r.h = 100 and two lines of 14, top is 10 + (100 - 28) / 2 = 46. A block
    // taller than r sticks out equally above and below.
    if (row(anchor) == 1) top = r.y + (r.h - height) * 0.5f;
    if (row(anchor) == 2) top = r.y + r.h - height;
    const std::string_view all(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = all.find('\n', start);
        const std::string_view line = all.substr(start, nl == std::string_view::npos ? nl : nl - start);
        const float w = font.lineWidth(line, pixelSize);
        float left = r.x;
        if (column(anchor) == 1) left = r.x + (r.w - w) * 0.5f;
        if (column(anchor) == 2) left = r.x + r.w - w;
        font.drawLine(d, line, {left, top}, pixelSize, colour);
        top += lh;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

void Gui::drawTextCopies(Draw2D& d, std::string_view text, const TextCopy* copies, std::size_t count,
                         int pixelSize, TextAnchor anchor, bool bold) {
    if (text.empty()) return;
    Font& font = Font::get(bold ? FontFace::Bold : FontFace::Regular);
    const GlyphAtlas& atlas = font.atlas(pixelSize);
    const float lh = atlas.lineHeight;
    // Each line's glyphs and width, looked up once for all copies.
    struct Line {
        std::size_t first, count;
        float width;
    };
    // Static so that their memory is reused from call to call; the contents matter only within one
    // call, which is why both are cleared first.
    static std::vector<const GlyphAtlas::Glyph*> glyphs;
    static std::vector<Line> lines;
    glyphs.clear();
    lines.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        // A line is remembered by index, not by pointer, because the vector may move its storage
        // as later lines are appended.
        const std::size_t first = glyphs.size();
        const float w = font.layOutLine(line, atlas, glyphs);
        lines.push_back({first, glyphs.size() - first, w});
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const float height = float(lines.size()) * lh;
    // Copies outside and lines inside: one copy is finished before the next starts, so later
    // copies lie over earlier ones and the main text belongs last.
    for (std::size_t c = 0; c < count; ++c) {
        const Rect& r = copies[c].rect;
        if (copies[c].colour.a <= 0) continue;
        float top = r.y;
        if (row(anchor) == 1) top = r.y + (r.h - height) * 0.5f;
        if (row(anchor) == 2) top = r.y + r.h - height;
        for (const Line& l : lines) {
            float left = r.x;
            if (column(anchor) == 1) left = r.x + (r.w - l.width) * 0.5f;
            if (column(anchor) == 2) left = r.x + r.w - l.width;
            Font::drawGlyphs(d, atlas, glyphs.data() + l.first, l.count, {left, top}, copies[c].colour);
            top += lh;
        }
    }
}

}  // namespace engine
