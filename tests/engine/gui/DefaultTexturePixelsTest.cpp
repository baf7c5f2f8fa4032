// The engine's own GUI textures keep their exact pixels however they are drawn: each one's size and a
// fingerprint of its bytes, as the first drawing made them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/gui/DefaultTextures.h"
#include "engine/render/Texture.h"

namespace {

// Fetches each of the GUI's default textures by name and compares its size and a 64-bit hash of
// its pixel bytes with a recorded table. The names come from the engine's own list, so a texture
// added there fails until it has an entry. That failure prints the entry in the table's own
// syntax, ready to paste.
std::uint64_t fingerprint(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The xor comes before the multiply, and the product wraps modulo 2^64. Each step builds on
    // the last, so the order of the bytes counts as well as their values.
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

struct Expected {
    int width, height;
    std::uint64_t bytes;
};

// The hashes hold only for this exact start value and multiplier; changing either in fingerprint()
// means recording every entry again. Leading zeros are not written, so some hashes have 15 digits.
const std::map<std::string, Expected> kExpected = {
    {"white", {4, 4, 0xa99a4f3af95b2e43ull}},
    {"circle", {128, 128, 0xbcb981d68b0f97b3ull}},
    {"ring", {128, 128, 0x2cd3015ff8b91fa3ull}},
    {"crosshair", {128, 128, 0x9e4b6a030fdcf323ull}},
    {"lockon", {128, 128, 0x21e2fde7837e9d13ull}},
    {"lockon_locked", {128, 128, 0x3625fac317976b33ull}},
    {"healthbar_bg", {32, 4, 0xfb59d068ada9ff83ull}},
    {"healthbar_fill", {32, 4, 0x2b0f2181db0d6183ull}},
    {"hit_overlay", {128, 128, 0xbe9d9f7fcf16f383ull}},
    {"pause", {128, 128, 0xcb8a51fbcac44cabull}},
    {"button_round", {128, 128, 0x4fee923cfd429f8bull}},
    {"icon_gun", {128, 128, 0x8e79c11d04b0580bull}},
    {"icon_rocket", {128, 128, 0xd40906b793157777ull}},
    {"icon_missile", {128, 128, 0xae66ed11e64ca92bull}},
    {"icon_pause", {128, 128, 0x6797d4c6c19ba5e3ull}},
    {"icon_play", {128, 128, 0xbedf415080009bdbull}},
    {"icon_back", {128, 128, 0xe4e231b1a276d07bull}},
    {"icon_lock", {128, 128, 0xfa24d21ea4846c13ull}},
    {"icon_sound_on", {128, 128, 0xb0b0b4c37599d4dbull}},
    {"icon_sound_off", {128, 128, 0x36433b83ddbab23bull}},
    {"icon_music_on", {128, 128, 0x3855d7c82364751cull}},
    {"icon_music_off", {128, 128, 0xf0f65ec3e681b978ull}},
    {"icon_forward", {128, 128, 0xb85cf554b6e0b23bull}},
    {"icon_backward", {128, 128, 0x24acbd34f2cab19bull}},
    {"icon_star", {128, 128, 0x61973a158fc069c3ull}},
    {"button", {96, 96, 0xe65868289e0103d7ull}},
    {"button_hover", {96, 96, 0x9043da303ecccf77ull}},
    {"button_pressed", {96, 96, 0x85e4a3166e67fadfull}},
    {"button_primary", {96, 96, 0xf07939024b6fe6abull}},
    {"button_primary_hover", {96, 96, 0x6cfa2d7bc8ef1007ull}},
    {"button_primary_pressed", {96, 96, 0x88c36b036d3fcd77ull}},
    {"button_selected", {96, 96, 0x6c0844ad0992a9bull}},
    {"button_selected_hover", {96, 96, 0x25a7b09528c59a0bull}},
    {"button_shade", {96, 96, 0xe8637bb7922a4fd3ull}},
    {"panel", {256, 256, 0x9cb7a021ea253543ull}},
    {"card_frame", {96, 96, 0x935b88a2480e30dfull}},
    {"card_shade", {96, 96, 0x2db3e44c9ee62463ull}},
    {"field", {96, 96, 0x4161e941394eb1efull}},
    {"field_fill", {8, 8, 0xa9d2dc76238e983ull}},
    {"focus", {96, 96, 0xb4645d3cdbc47163ull}},
    {"vignette", {64, 64, 0x87f835f22d976c6bull}},
};

TEST(DefaultTexturePixels, SameSizeAndBytesAsFirstDrawn) {
    for (const std::string& name : engine::defaultTextureNames()) {
        SCOPED_TRACE(name);
        const auto t = engine::guiTexture(name);
        // Fatal, unlike the checks below: the lines after it dereference t, so a missing texture
        // ends the whole test.
        ASSERT_TRUE(t);
        const auto want = kExpected.find(name);
        if (want == kExpected.end()) {
            // std::hex comes after the width and height because it stays in force for later
            // integers: set earlier, it would print a width of 128 as 80.
            ADD_FAILURE() << "{\"" << name << "\", {" << t->width() << ", " << t->height() << ", 0x"
                          << std::hex << fingerprint(t->pixels()) << "ull}},";
            continue;
        }
        // Size is checked apart from the bytes, since the hash knows nothing of rows: 32 by 4 and
        // 4 by 32 pixels with the same bytes would hash alike.
        EXPECT_EQ(t->width(), want->second.width);
        EXPECT_EQ(t->height(), want->second.height);
        EXPECT_EQ(fingerprint(t->pixels()), want->second.bytes);
    }
}

}  // namespace
