#pragma once
// Text in screen pixels: DejaVu Sans baked per pixel size into glyph atlases (engine::Texture), with a
// small built-in block font standing in when the font file cannot be read. Measuring works headless.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

namespace engine {

// One size of one face: the atlas and where each glyph sits in it.
struct GlyphAtlas {
    static constexpr char32_t kFirst = 32;
    static constexpr char32_t kLast = 255;

    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // part of the atlas, 0..1
        float advance = 0;
        bool visible = false;  // has pixels (space has none)
    };

    int pixelSize = 0;
    float ascent = 0;      // from a line's top to its baseline
    float lineHeight = 0;  // from one baseline to the next
    std::shared_ptr<Texture> texture;
    std::vector<Glyph> glyphs;  // code points kFirst..kLast

    // The glyph of a code point; code points outside the atlas read as '?'.
    const Glyph& glyph(char32_t cp) const;
};

enum class FontFace { Regular, Bold };

class Font {
  public:
    // The shared face (loaded on first use).
    static Font& get(FontFace face = FontFace::Regular);

    // Sizes are clamped to this range.
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 160;

    // Width of the longest line and the height of all lines ('\n' breaks lines).
    Vec2 measure(std::string_view text, int pixelSize);
    float lineWidth(std::string_view line, int pixelSize);
    float lineHeight(int pixelSize);
    // Draws one line with its top left at `topLeft` (pixels, y down).
    void drawLine(Draw2D& d, std::string_view line, Vec2 topLeft, int pixelSize, const Vec4& colour);
    // A line looked up once, to be drawn more than once (an outline and the text over it): its glyphs are
    // appended to `out`, and its width (as lineWidth gives it) returned.
    float layOutLine(std::string_view line, const GlyphAtlas& atlas,
                     std::vector<const GlyphAtlas::Glyph*>& out);
    // Draws glyphs laid out by layOutLine exactly as drawLine draws their line.
    static void drawGlyphs(Draw2D& d, const GlyphAtlas& atlas, const GlyphAtlas::Glyph* const* glyphs,
                           std::size_t count, Vec2 topLeft, const Vec4& colour);

    const GlyphAtlas& atlas(int pixelSize);
    // True when the block font stands in for the font file.
    bool builtIn() const { return !data_ || data_->empty(); }
    const std::string& sourceName() const { return source_; }

    // Loads `path` (an empty data set selects the block font). Used by get() and by tests.
    explicit Font(const std::vector<std::string>& candidates, std::string name);

  private:
    std::unique_ptr<GlyphAtlas> bakeTrueType(int pixelSize);
    std::unique_ptr<GlyphAtlas> bakeBlock(int pixelSize);

    std::string name_;
    std::string source_;
    // Shared with the atlases' textures, which rasterise their glyphs when first read.
    std::shared_ptr<const std::vector<unsigned char>> data_;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
    const GlyphAtlas* last_ = nullptr;  // the atlas asked for last
};

// std::round (halves away from zero) without the library call: text rounds every glyph's pen.
inline float roundHalfAway(float x) {
    const float a = std::fabs(x);
    if (!(a < 8388608.0f)) return x;  // 2^23 and above are whole already (and NaN stays NaN)
    float t = static_cast<float>(static_cast<std::int32_t>(a));
    if (a - t >= 0.5f) t += 1.0f;  // exact: both below 2^23
    return std::copysign(t, x);
}

// Decodes UTF-8 (malformed bytes read as '?').
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
