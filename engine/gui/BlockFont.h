#pragma once
// A 5 x 7 pixel font built into the engine, used when no font file can be read.
namespace engine::blockfont {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// The rows of a character, top first, bit 4 the leftmost pixel; null when the font has no glyph for it
// (lower-case letters use the capitals).
const unsigned char* rows(char32_t cp);

}  // namespace engine::blockfont
