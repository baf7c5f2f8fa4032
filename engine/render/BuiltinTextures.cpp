/*
 * Generates a few small textures by formula and hands them out by name. A lookup asks the shared
 * TextureLibrary first; on a miss the pixels are computed, wrapped in a Texture and added to the
 * library. The patterns come from a fixed integer hash of the pixel position, so they look the
 * same on every run.
 */
#include "engine/render/BuiltinTextures.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Arithmetic is unsigned, so overflow wraps by definition. Changing a constant or a seed changes
// the look of the patterns.
std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

std::shared_ptr<Texture> make(const std::string& name) {
    const int n = 64;
    std::vector<std::uint8_t> px(n * n * 4);
    auto put = [&](int x, int y, Vec3 c) {
        // Rows of four-byte pixels: x 1, y 2 starts at byte (2 * 64 + 1) * 4 = 516.
        const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(math::clamp01(c[k]) * 255.0f);
        px[i + 3] = 255;
    };
    if (name == "white") return Texture::solid("white", Vec4(1));
    if (name == "burnt") {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Dividing by 4 gives each 4 by 4 block one shared value, while b varies per
                // pixel; v therefore runs from 0.12 to 0.38.
                const float a = float(hash2(x / 4, y / 4, 3) & 255) / 255.0f;
                const float b = float(hash2(x, y, 7) & 255) / 255.0f;
                const float v = 0.12f + 0.18f * a + 0.08f * b;
                put(x, y, Vec3(v * 1.1f, v, v * 0.9f));
            }
    } else if (name == "camo") {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::uint32_t h = hash2(x / 8, y / 8, 11) % 3;
                put(x, y, h == 0 ? Vec3(0.85f, 0.9f, 0.8f) : h == 1 ? Vec3(0.65f, 0.7f, 0.55f) : Vec3(1));
            }
    } else if (name == "checker") {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) put(x, y, ((x / 8 + y / 8) & 1) ? Vec3(1) : Vec3(0.3f));
    } else {
        return nullptr;
    }
    return std::make_shared<Texture>(name, n, n, std::move(px));
}

}  // namespace

std::shared_ptr<Texture> findTexture(const std::string& name) {
    auto& lib = TextureLibrary::instance();
    if (auto t = lib.find(name)) return t;
    if (auto t = make(name)) {
        lib.add(t);
        return t;
    }
    // A failed name is not remembered, so each further request for it logs again.
    Log::error("no texture named \"" + name + "\"");
    return nullptr;
}

}  // namespace engine
