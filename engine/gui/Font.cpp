/*
 * Turns a TrueType file into one glyph atlas per pixel size and uses it to measure and draw UTF-8
 * text, with a small block font taking over when no candidate file is usable. Measuring and
 * drawing start at atlas(), which bakes a size the first time it is asked for and keeps it for
 * later calls. Baking works out glyph rectangles and metrics at once but leaves the TrueType
 * pixels to a painter that runs later, so the placement and the painter must pack identically.
 * Text is then walked code point by code point, adding up advances; callers split it at line
 * breaks first.
 */
#include "engine/gui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/gui/BlockFont.h"

// The one place the TrueType rasteriser is compiled; static so that it cannot clash with anyone else's.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Both ends are included: 255 - 32 + 1 = 224 glyphs, the length of each atlas's glyph table.
constexpr int kGlyphCount = static_cast<int>(GlyphAtlas::kLast - GlyphAtlas::kFirst + 1);

// The whole file in one allocation of its size (the face stays in memory for baking new sizes).
std::vector<unsigned char> readFile(const std::string& path) {
    // Opening at the end makes tellg() below give the file's size. A failed tellg() gives -1,
    // which the size check treats like an empty file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return {};
    return data;
}

// Accepts data only if stb_truetype finds a font at index 0 (the first one of a collection) and
// can read its tables. The constructor relies on this to move on to the next candidate.
bool validFont(const std::vector<unsigned char>& data) {
    if (data.empty()) return false;
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
}

}  // namespace

namespace {

// Calls `f` with each code point of UTF-8 text (malformed bytes read as '?'), without making a copy.
template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {  // most of our text: one byte, one code point
            f(static_cast<char32_t>(c));
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow and holds the top bits; each
        // continuation byte adds six more. For C3 A9, cp starts at 3 and becomes 3 * 64 + 0x29 =
        // 233, one code point from two bytes.
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            f(U'?');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // A sequence cut off by the end of the text fails here, before s is read past its end.
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is dropped, so the bytes after it are read afresh and a valid
        // character right behind a broken sequence survives. A lone E2 82 at the end of the text
        // gives two question marks.
        if (!ok) {
            f(U'?');
            ++i;
            continue;
        }
        f(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // Each code point uses up at least one byte, so the byte count is enough room and the string
    // never grows while it is filled.
    out.reserve(s.size());
    forEachCodePoint(s, [&](char32_t cp) { out.push_back(cp); });
    return out;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t cp) const {
    // This keeps the index below within the table; '?' itself is entry 63 - 32 = 31. Control
    // characters land here too, so a '\n' left in a line would show as '?'.
    if (cp < kFirst || cp > kLast) cp = U'?';
    return glyphs[cp - kFirst];
}

Font& Font::get(FontFace face) {
    // Paths are tried in this order, so a content directory set at build time wins over the
    // system's fonts.
    auto candidates = [](const char* file) {
        std::vector<std::string> c;
#ifdef ROTOR_SOURCE_CONTENT_DIR
        c.push_back(std::string(ROTOR_SOURCE_CONTENT_DIR) + "/fonts/" + file);
#endif
        c.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + file);
        return c;
    };
    // Each face is a function-local static, built the first time it is asked for, so a program
    // that never uses bold never loads it. References to it stay valid until the program ends.
    if (face == FontFace::Bold) {
        static Font bold(candidates("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold");
        return bold;
    }
    static Font regular(candidates("DejaVuSans.ttf"), "DejaVuSans");
    return regular;
}

// Keeps the first candidate that reads and validates. If none does, data_ stays null, which is
// what builtIn() tests and what makes atlas() choose the block font.
Font::Font(const std::vector<std::string>& candidates, std::string name) : name_(std::move(name)) {
    for (const std::string& path : candidates) {
        auto data = readFile(path);
        if (validFont(data)) {
            data_ = std::make_shared<const std::vector<unsigned char>>(std::move(data));
            source_ = path;
            return;
        }
    }
    source_ = "built-in block font";
    Log::warning("font " + name_ + " not found; text uses the built-in block font");
}

const GlyphAtlas& Font::atlas(int pixelSize) {
    // Clamping comes before the lookup, so sizes 200 and 160 share one atlas instead of baking
    // two.
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    if (last_ && last_->pixelSize == pixelSize) return *last_;  // text mostly comes in runs of one size
    auto it = atlases_.find(pixelSize);
    if (it == atlases_.end()) {
        // A null result means either that there is no font file or that the glyphs do not fit the
        // largest atlas; the block font covers both, so the map never holds a null.
        std::unique_ptr<GlyphAtlas> a = builtIn() ? nullptr : bakeTrueType(pixelSize);
        if (!a) a = bakeBlock(pixelSize);
        it = atlases_.emplace(pixelSize, std::move(a)).first;
    }
    // The map owns atlases through unique_ptr, so this pointer and the references handed out stay
    // good when further sizes are added.
    last_ = it->second.get();
    return *last_;
}

namespace {

// Where stb_truetype's packer puts each glyph in a `side` square (one pixel apart) and the glyph data it
// gives for it, without rasterising: the same rectangles and numbers as stbtt_PackFontRange, which the
// atlas texture runs when its pixels are first read. False when the glyphs do not fit.
bool placeGlyphs(const stbtt_fontinfo& info, int side, float pixelSize,
                 std::vector<stbtt_packedchar>& chars) {
    stbtt_pack_context pc;
    // The null pixel buffer is enough because nothing is rasterised here. The padding of 1 has to
    // match the painter's in bakeTrueType, or the glyph rectangles would not line up with the
    // pixels.
    if (!stbtt_PackBegin(&pc, nullptr, side, side, 0, 1, nullptr)) return false;
    stbtt_pack_range range{};
    range.font_size = pixelSize;
    range.first_unicode_codepoint_in_range = static_cast<int>(GlyphAtlas::kFirst);
    range.num_chars = kGlyphCount;
    range.chardata_for_range = chars.data();
    std::vector<stbrp_rect> rects(kGlyphCount);
    const int n = stbtt_PackFontRangesGatherRects(&pc, &info, &range, 1, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    stbtt_PackEnd(&pc);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
    // The packer gives a rectangle only to the first code point without a glyph, and a 0 by 0 one
    // to those after it. This remembers where the first sits, so the others can copy its data.
    int missing = -1;
    for (int j = 0; j < kGlyphCount; ++j) {
        stbrp_rect r = rects[j];
        stbtt_packedchar& bc = chars[j];
        if (r.was_packed && r.w != 0 && r.h != 0) {
            const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(GlyphAtlas::kFirst) + j);
            // The packer's padding goes on the left and top.
            r.x += 1;
            r.y += 1;
            r.w -= 1;
            r.h -= 1;
            int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
            stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
            bc.x0 = static_cast<unsigned short>(r.x);
            bc.y0 = static_cast<unsigned short>(r.y);
            bc.x1 = static_cast<unsigned short>(r.x + r.w);
            bc.y1 = static_cast<unsigned short>(r.y + r.h);
            // Advances are left unrounded; rounding happens when text is measured or drawn.
            bc.xadvance = scale * static_cast<float>(advance);
            bc.xoff = static_cast<float>(x0);
            bc.yoff = static_cast<float>(y0);
            bc.xoff2 = static_cast<float>(x0 + r.w);
            bc.yoff2 = static_cast<float>(y0 + r.h);
            if (glyph == 0) missing = j;
        } else if (r.was_packed && r.w == 0 && r.h == 0 && missing >= 0) {
            bc = chars[missing];  // code points without a glyph show the font's missing-glyph box
        } else {
            // One glyph without a place rejects the whole square, and bakeTrueType tries again
            // with a side twice as long.
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<GlyphAtlas> Font::bakeTrueType(int pixelSize) {
    stbtt_fontinfo info;
    const unsigned char* data = data_->data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&info, data, offset)) return nullptr;
    std::vector<stbtt_packedchar> chars(kGlyphCount);
    int side = 64;
    // Tries 64, 128 and so on up to 4096 and keeps the first side that fits. Each try overwrites
    // chars, so what remains belongs to the side that was chosen.
    for (;; side *= 2) {
        if (side > 4096) return nullptr;
        if (placeGlyphs(info, side, static_cast<float>(pixelSize), chars)) break;
    }
    // The coverage is rasterised when the renderer first reads it (never in a headless run).
    auto paint = [font = data_, side, pixelSize] {
        std::vector<unsigned char> coverage(static_cast<std::size_t>(side) * side, 0);
        std::vector<stbtt_packedchar> packed(kGlyphCount);
        stbtt_pack_context pc;
        if (stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) {
            stbtt_PackFontRange(&pc, font->data(), 0, static_cast<float>(pixelSize),
                                static_cast<int>(GlyphAtlas::kFirst), kGlyphCount, packed.data());
            stbtt_PackEnd(&pc);
        }
        return std::vector<std::uint8_t>(coverage.begin(), coverage.end());
    };
    auto a = std::make_unique<GlyphAtlas>();
    a->pixelSize = pixelSize;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    a->ascent = std::round(ascent * scale);
    // Descent is negative in font units, so subtracting it adds the depth below the baseline. With
    // ascent 1900, descent -500, no gap and size 14, the scale is 14 / 2400, giving an ascent of
    // 11 and a line height of 14.
    a->lineHeight = std::round((ascent - descent + gap) * scale);
    a->texture = std::make_shared<Texture>("font:" + name_ + ":" + std::to_string(pixelSize), side, side,
                                           Texture::Painter(std::move(paint)), PixelFormat::Alpha8);
    a->glyphs.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        // stbtt_GetPackedQuad moves x on by the advance, so the pen starts again at 0 for each
        // glyph and the quad comes out relative to it.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(chars.data(), side, side, i, &x, &y, &q, 1);
        GlyphAtlas::Glyph& g = a->glyphs[i];
        g = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, chars[i].xadvance, false};
        // A space packs as its padding alone and ends up with an empty quad; it still advances the
        // pen but is not drawn.
        g.visible = q.x1 > q.x0 && q.y1 > q.y0;
    }
    return a;
}

std::unique_ptr<GlyphAtlas> Font::bakeBlock(int pixelSize) {
    using namespace blockfont;
    // One cell per ASCII character, 16 per row, one pixel apart; drawn scaled with nearest filtering.
    constexpr int cellW = kGlyphWidth + 1, cellH = kGlyphHeight + 1, cols = 16, rowsN = 6;
    const int w = cols * cellW, h = rowsN * cellH;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * h, 0);
    auto a = std::make_unique<GlyphAtlas>();
    a->pixelSize = pixelSize;
    // Whole screen pixels per font pixel keep the blocks even: size 14 gives round(1.75) = 2, and
    // the smallest size, 4, gives 1.
    const float unit = std::max(1.0f, std::round(pixelSize / 8.0f));
    // One unit is left free above the glyphs; the line height below adds two more under the
    // baseline.
    a->ascent = kGlyphHeight * unit + unit;
    a->lineHeight = (kGlyphHeight + 3) * unit;
    a->glyphs.resize(kGlyphCount);
    for (char32_t cp = GlyphAtlas::kFirst; cp <= GlyphAtlas::kLast; ++cp) {
        GlyphAtlas::Glyph& g = a->glyphs[cp - GlyphAtlas::kFirst];
        g.advance = cellW * unit;
        const unsigned char* bits = rows(cp);
        // Characters the block font lacks share the hollow box in the last cell.
        const int cell = bits ? static_cast<int>(cp - 32) : cols * rowsN - 1;
        // The advance is already set, so a space moves the pen while its quad stays empty and
        // invisible.
        if (cp == U' ') continue;
        // Cells run row by row: 'A' is 65 - 32 = 33, which is column 1 of row 2 when the block
        // font has it.
        const int cx = (cell % cols) * cellW, cy = (cell / cols) * cellH;
        g.x0 = 0;
        g.y0 = -kGlyphHeight * unit;
        g.x1 = kGlyphWidth * unit;
        g.y1 = 0;
        g.u0 = static_cast<float>(cx) / w;
        g.v0 = static_cast<float>(cy) / h;
        g.u1 = static_cast<float>(cx + kGlyphWidth) / w;
        g.v1 = static_cast<float>(cy + kGlyphHeight) / h;
        g.visible = true;
    }
    auto plot = [&](int cell, int x, int y) {
        const int px = (cell % cols) * cellW + x, py = (cell / cols) * cellH + y;
        coverage[static_cast<std::size_t>(py) * w + px] = 255;
    };
    // Stops at 126 because 127 would be cell 95, the last one, which is kept for the hollow box.
    for (char32_t cp = 33; cp < 127; ++cp) {
        const unsigned char* bits = rows(cp);
        if (!bits) continue;
        // Rows are stored top first, and the highest of the kGlyphWidth low bits is the leftmost
        // pixel.
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (bits[y] & (1u << (kGlyphWidth - 1 - x))) plot(static_cast<int>(cp - 32), x, y);
    }
    const int box = cols * rowsN - 1;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            if (x == 0 || y == 0 || x == kGlyphWidth - 1 || y == kGlyphHeight - 1) plot(box, x, y);
    // Plotting must be finished by now, since the pixels are moved into the texture.
    a->texture = std::make_shared<Texture>("font:block:" + std::to_string(pixelSize), w, h,
                                           std::move(coverage), PixelFormat::Alpha8);
    a->texture->filterNearest = true;
    return a;
}

float Font::lineHeight(int pixelSize) {
    return atlas(pixelSize).lineHeight;
}

// Adds the fractional advances and rounds once at the end, so rounding errors do not build up
// along the line. Expects a single line without '\n'.
float Font::lineWidth(std::string_view line, int pixelSize) {
    const GlyphAtlas& a = atlas(pixelSize);
    float w = 0;
    forEachCodePoint(line, [&](char32_t cp) { w += a.glyph(cp).advance; });
    return roundHalfAway(w);
}

// Appends without clearing, so several lines can share one vector. The pointers lead into the
// atlas's glyph table and are good only while that atlas lives.
float Font::layOutLine(std::string_view line, const GlyphAtlas& a,
                       std::vector<const GlyphAtlas::Glyph*>& out) {
    float w = 0;
    forEachCodePoint(line, [&](char32_t cp) {
        const GlyphAtlas::Glyph& g = a.glyph(cp);
        out.push_back(&g);
        w += g.advance;
    });
    return roundHalfAway(w);
}

void Font::drawGlyphs(Draw2D& d, const GlyphAtlas& a, const GlyphAtlas::Glyph* const* glyphs,
                      std::size_t count, Vec2 topLeft, const Vec4& colour) {
    // The pen keeps its fraction and each glyph is rounded on its own: with advances of 7.4 from
    // 0, glyphs land at 0, 7 and 15 without drifting. The atlas must be the one the glyphs were
    // laid out with.
    float pen = roundHalfAway(topLeft.x);
    const float baseline = roundHalfAway(topLeft.y) + a.ascent;
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphAtlas::Glyph& g = *glyphs[i];
        if (g.visible) {
            const float x = roundHalfAway(pen) + g.x0;
            d.image(*a.texture, Rect{x, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0}, colour,
                    Rect{g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, 0);
        }
        pen += g.advance;
    }
}

Vec2 Font::measure(std::string_view text, int pixelSize) {
    if (text.empty()) return {0, 0};
    float width = 0;
    int lines = 0;
    std::size_t start = 0;
    // Runs once more after the last '\n', so "a\n" counts as two lines, the second one empty.
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        width = std::max(width, lineWidth(line, pixelSize));
        ++lines;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return {width, lines * lineHeight(pixelSize)};
}

// Steps the pen exactly as drawGlyphs does; a change to the rounding in one must be made in the
// other, or outlines and the text over them would come apart.
void Font::drawLine(Draw2D& d, std::string_view line, Vec2 topLeft, int pixelSize, const Vec4& colour) {
    const GlyphAtlas& a = atlas(pixelSize);
    float pen = roundHalfAway(topLeft.x);
    const float baseline = roundHalfAway(topLeft.y) + a.ascent;
    forEachCodePoint(line, [&](char32_t cp) {
        const GlyphAtlas::Glyph& g = a.glyph(cp);
        if (g.visible) {
            const float x = roundHalfAway(pen) + g.x0;
            d.image(*a.texture, Rect{x, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0}, colour,
                    Rect{g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, 0);
        }
        pen += g.advance;
    });
}

}  // namespace engine
