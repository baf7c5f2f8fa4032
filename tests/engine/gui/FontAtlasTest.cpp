// The baked font atlases keep their exact glyphs and coverage however they are baked: a fingerprint of
// each atlas's glyph table and of its pixels, as the first baking made them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/gui/Font.h"
#include "engine/render/Texture.h"

namespace {

// Folds bytes in the order they are fed, so the same values in another order give another
// fingerprint. Changing the start value, the multiplier or the feeding order invalidates every row
// of kExpected.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the float's bytes, not its value: 0.0 and -0.0 differ, and a change in the last bit
    // of a coordinate shows.
    void number(float v) { bytes(&v, sizeof v); }
};

std::uint64_t glyphTable(const engine::GlyphAtlas& a) {
    Hash h;
    h.number(a.ascent);
    h.number(a.lineHeight);
    for (const auto& g : a.glyphs) {
        // Members go in one at a time, so padding inside the glyph struct never reaches the hash.
        for (float v : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance}) h.number(v);
        h.bytes(&g.visible, 1);
    }
    return h.h;
}

struct Expected {
    engine::FontFace face;
    int size;
    int side;
    std::uint64_t glyphs, pixels;
};

const Expected kExpected[] = {
    {engine::FontFace::Regular, 9, 128, 0x4ffddd3d7dae7391ull, 0x3dbda76194320bf3ull},
    {engine::FontFace::Regular, 14, 256, 0xeb1fcd9f1ff99795ull, 0x2acf160bf5f519caull},
    {engine::FontFace::Regular, 22, 256, 0x3e76ae71d374c009ull, 0xd5ca5c64b41cb051ull},
    {engine::FontFace::Regular, 40, 512, 0x23dbc78d31e08208ull, 0xd95441eb0189390aull},
    {engine::FontFace::Bold, 9, 128, 0x48f5e3234fb1f6d5ull, 0x77dfa440de8f72d2ull},
    {engine::FontFace::Bold, 14, 256, 0x68e865205677a9e0ull, 0xf2184813edb3cee2ull},
    {engine::FontFace::Bold, 22, 256, 0x491fc422da723930ull, 0x625346566814dba3ull},
    {engine::FontFace::Bold, 40, 512, 0x8328994cec8a8017ull, 0x19b3fbbbed691d44ull},
};

TEST(FontAtlas, SameGlyphsAndCoverageAsFirstBaked) {
    // The built-in font has no file behind it, so the fingerprints of the baked faces do not apply
    // to it.
    if (engine::Font::get().builtIn()) GTEST_SKIP() << "no font file";
    for (const engine::FontFace face : {engine::FontFace::Regular, engine::FontFace::Bold})
        for (int size : {9, 14, 22, 40}) {
            const engine::GlyphAtlas& a = engine::Font::get(face).atlas(size);
            SCOPED_TRACE(std::to_string(size));
            const Expected* want = nullptr;
            for (const Expected& e : kExpected)
                if (e.face == face && e.size == size) want = &e;
            Hash px;
            px.bytes(a.texture->pixels().data(), a.texture->pixels().size());
            // A face and size without a row fails and prints a row in kExpected's own layout, with
            // the width before std::hex so that it stays decimal. The continue keeps the null
            // pointer from being dereferenced below.
            if (!want) {
                ADD_FAILURE() << "{engine::FontFace::"
                              << (face == engine::FontFace::Bold ? "Bold" : "Regular") << ", " << size << ", "
                              << a.texture->width() << ", 0x" << std::hex << glyphTable(a) << "ull, 0x"
                              << px.h << "ull},";
                continue;
            }
            EXPECT_EQ(a.texture->width(), want->side);
            EXPECT_EQ(glyphTable(a), want->glyphs);
            // Checked apart from the glyph table, so a failure tells moved glyphs from changed
            // coverage.
            EXPECT_EQ(px.h, want->pixels);
        }
}

}  // namespace
