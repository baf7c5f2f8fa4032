// Draws the game's icon (a gunship over a dusk sky in a rounded square) at every size asked for and writes
// <out>/<n>x<n>/apps/rotorstorm.png, the hicolor theme's layout. Run at build time:
//   rotor_icongen OUT_DIR 16 24 32 48 64 128 256
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"

namespace {

// Channels run from 0 to 1 and are not premultiplied, so code that blends or averages them has to
// weight by alpha itself.
struct Colour {
    float r, g, b, a;
};

Colour over(const Colour& top, const Colour& under) {
    const float a = top.a + under.a * (1 - top.a);
    // With both layers fully transparent, mix would divide by zero.
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Distance from p to the segment ab, in the icon's unit square (y down).
float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along ab, held to 0..1 so that thick lines get round ends. a
    // and b must differ, or the divisor is zero.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

bool insideRoundedSquare(float x, float y, float margin, float radius) {
    const float lo = margin + radius, hi = 1 - margin - radius;
    const float cx = std::clamp(x, lo, hi), cy = std::clamp(y, lo, hi);
    return std::hypot(x - cx, y - cy) <= radius;
}

// The colour of one point of the icon.
Colour sample(float x, float y) {
    if (!insideRoundedSquare(x, y, 0.02f, 0.18f)) return {0, 0, 0, 0};
    // Dusk sky: deep blue at the top, warm orange at the horizon.
    const float t = std::clamp((y - 0.05f) / 0.9f, 0.0f, 1.0f);
    // Squaring t holds the orange back until near the bottom: red is 0.08 at t = 0, 0.285 at 0.5
    // and 0.90 at 1.
    Colour c{0.08f + 0.82f * t * t, 0.12f + 0.33f * t * t, 0.30f - 0.12f * t, 1};
    const Colour hull{0.07f, 0.09f, 0.11f, 1};
    const bool body = std::pow((x - 0.44f) / 0.21f, 2.0f) + std::pow((y - 0.56f) / 0.125f, 2.0f) <= 1;
    const bool boom = segment(x, y, 0.58f, 0.54f, 0.88f, 0.47f) <= 0.035f;
    const bool fin = segment(x, y, 0.87f, 0.36f, 0.89f, 0.52f) <= 0.028f;
    const bool mast = segment(x, y, 0.44f, 0.38f, 0.44f, 0.46f) <= 0.025f;
    const bool rotor = segment(x, y, 0.10f, 0.36f, 0.80f, 0.36f) <= 0.018f;
    const bool skids = segment(x, y, 0.26f, 0.77f, 0.64f, 0.77f) <= 0.018f ||
                       segment(x, y, 0.34f, 0.66f, 0.34f, 0.77f) <= 0.015f ||
                       segment(x, y, 0.54f, 0.66f, 0.54f, 0.77f) <= 0.015f;
    const bool gun = segment(x, y, 0.24f, 0.62f, 0.12f, 0.64f) <= 0.014f;
    if (body || boom || fin || mast || rotor || skids || gun) c = over(hull, c);
    // The canopy catches the last light.
    if (std::pow((x - 0.33f) / 0.085f, 2.0f) + std::pow((y - 0.52f) / 0.06f, 2.0f) <= 1)
        c = over({0.95f, 0.72f, 0.35f, 0.9f}, c);
    return c;
}

// Returns size * size pixels of straight-alpha RGBA, top row first.
std::vector<std::uint8_t> draw(int size) {
    constexpr int kSub = 4;  // 4x4 samples a pixel: smooth edges at 16 pixels too
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const Colour c = sample((float(px) + (float(sx) + 0.5f) / kSub) / float(size),
                                            (float(py) + (float(sy) + 0.5f) / kSub) / float(size));
                    // Weighting by alpha keeps the transparent samples, which are black, from
                    // darkening the edges. With 8 of 16 samples opaque, the colour is the average
                    // of those 8 and the alpha is 0.5, stored as 128.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = &rgba[(std::size_t(py) * std::size_t(size) + std::size_t(px)) * 4];
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            out[0] = byte(a > 0 ? r / a : 0);
            out[1] = byte(a > 0 ? g / a : 0);
            out[2] = byte(a > 0 ? b / a : 0);
            out[3] = byte(a / (kSub * kSub));
        }
    }
    return rgba;
}

}  // namespace

// Exits with 2 for bad arguments and 1 for a failed write. Sizes are handled in turn, so icons
// ahead of a bad size are already on disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: rotor_icongen OUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // from_chars stops at the first character it cannot use, so the end check is what turns
        // down "16x".
        if (ec != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
            std::cerr << "rotor_icongen: bad size " << arg << "\n";
            return 2;
        }
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = out / (n + "x" + n) / "apps";
        std::error_code err;
        std::filesystem::create_directories(dir, err);
        if (!engine::writePng((dir / "rotorstorm.png").string(), size, size, draw(size))) return 1;
    }
    return 0;
}
