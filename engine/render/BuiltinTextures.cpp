/*
 * Paints the renderer's built-in textures pixel by pixel in memory and hands them out by name.
 * findTexture asks the TextureLibrary first, and on a miss has make paint the image and adds the
 * result to the library. The variation in the patterns comes from hash2, which depends on nothing
 * but coordinates and a fixed seed, so a texture comes out the same on every run.
 */
#include "engine/render/BuiltinTextures.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Unsigned arithmetic wraps, so overflow and negative coordinates are well defined. The last shift
// folds high bits into the low ones, which are what callers use: `& 255` divided by 255 gives a
// value from 0 to 1.
std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// One city block, 120 units square, repeating: a 16-unit street along two edges (asphalt with a dashed
// centre line and kerbs), sand-coloured paving between, laid in slabs.
std::shared_ptr<Texture> cityGround() {
    const int n = 256;
    // 120 / 256 = 0.46875 units per pixel, so the 16-unit street takes pixels 0 to 33: the centre
    // of pixel 33 lies at 15.7 units, that of pixel 34 at 16.17.
    const float unitsPerPixel = 120.0f / float(n);
    std::vector<std::uint8_t> px(std::size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float ux = (float(x) + 0.5f) * unitsPerPixel, uz = (float(y) + 0.5f) * unitsPerPixel;
            const float grain = float(hash2(x, y, 5) & 255) / 255.0f - 0.5f;
            Vec3 c;
            const bool streetX = ux < 16, streetZ = uz < 16;
            if (streetX || streetZ) {
                c = Vec3(0.3f, 0.29f, 0.28f) * (1 + 0.12f * grain);
                // Dashed centre lines, broken where the streets cross.
                const bool lineX =
                    streetX && !streetZ && std::abs(ux - 8) < 0.45f && std::fmod(uz, 10.0f) < 5;
                // Dashes are 5 units long in every 10. The 120-unit tile holds a whole number of
                // dash periods and of 3-unit slabs, so both patterns run on across its edges.
                const bool lineZ =
                    streetZ && !streetX && std::abs(uz - 8) < 0.45f && std::fmod(ux, 10.0f) < 5;
                if (lineX || lineZ) c = Vec3(0.82f, 0.78f, 0.62f);
            } else {
                // The kerb is 2 units wide on both sides of the paving: 16 to 18 beside this
                // tile's street, 118 to 120 beside the street of the next repeat.
                const bool kerb = ux < 18 || uz < 18 || ux > 118 || uz > 118;
                // Whole-number slab coordinates give all pixels of a 3-unit slab one shade; ux =
                // 20 falls in slab 6.
                const float slab = float(hash2(int(ux / 3), int(uz / 3), 9) & 255) / 255.0f;
                const bool joint = std::fmod(ux, 3.0f) < 0.2f || std::fmod(uz, 3.0f) < 0.2f;
                c = kerb ? Vec3(0.62f, 0.58f, 0.5f)
                         : Vec3(0.8f, 0.71f, 0.54f) * (0.93f + 0.1f * slab + 0.05f * grain) *
                               (joint ? 0.88f : 1.0f);
            }
            const std::size_t i = (std::size_t(y) * n + std::size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) px[i + std::size_t(k)] = std::uint8_t(math::clamp01(c[k]) * 255.0f);
            px[i + 3] = 255;
        }
    auto t = std::make_shared<Texture>("city_ground", n, n, std::move(px));
    // textureId reads this flag when it uploads, so it is set before the texture is handed out.
    t->mipmaps = true;
    return t;
}

std::shared_ptr<Texture> make(const std::string& name) {
    const int n = 64;
    std::vector<std::uint8_t> px(n * n * 4);
    if (name == "city_ground") return cityGround();
    // Writes an opaque pixel. Clamping comes first because converting an out-of-range float to a
    // byte is undefined.
    auto put = [&](int x, int y, Vec3 c) {
        const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(math::clamp01(c[k]) * 255.0f);
        px[i + 3] = 255;
    };
    if (name == "white") return Texture::solid("white", Vec4(1));
    if (name == "rotor_disc") {
        // The blur of the turning blades over the disc they sweep: a faint, even grey.
        return Texture::solid(name, Vec4(0.1f, 0.1f, 0.1f, 0.32f));
    }
    if (name == "scorch") {
        // A burnt blotch for the ground: sooty in the middle, ragged and fading out towards the edge.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / float(n) * 2 - 1,
                            dy = (float(y) + 0.5f) / float(n) * 2 - 1;
                // Each 6 by 6 pixel cell gets its own outer radius, from 0.78 to 1, which makes
                // the edge ragged.
                const float ragged = 0.78f + 0.22f * (float(hash2(x / 6, y / 6, 13) & 255) / 255.0f);
                const float r = std::sqrt(dx * dx + dy * dy) / ragged;
                const float grain = float(hash2(x, y, 17) & 255) / 255.0f;
                // The first factor stays at 1 up to r = 0.545, is 0.55 at r = 0.75 and reaches 0
                // at r = 1.
                const float a = math::clamp01((1 - r) * 2.2f) * (0.75f + 0.25f * grain);
                // At most 0.23, so even the red channel's factor of 1.1 stays below 1 and needs no
                // clamp.
                const float v = 0.05f + 0.08f * grain + 0.1f * math::clamp01(r);
                const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
                px[i] = static_cast<std::uint8_t>(v * 1.1f * 255);
                px[i + 1] = static_cast<std::uint8_t>(v * 255);
                px[i + 2] = static_cast<std::uint8_t>(v * 0.9f * 255);
                px[i + 3] = static_cast<std::uint8_t>(a * 255);
            }
        return std::make_shared<Texture>(name, n, n, std::move(px));
    }
    if (name == "burnt") {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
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

// An unknown name is not remembered, so asking again searches and logs again. add gets no separate
// name, so make has to build each texture under the name it was asked for.
std::shared_ptr<Texture> findTexture(const std::string& name) {
    auto& lib = TextureLibrary::instance();
    if (auto t = lib.find(name)) return t;
    if (auto t = make(name)) {
        lib.add(t);
        return t;
    }
    Log::error("no texture named \"" + name + "\"");
    return nullptr;
}

}  // namespace engine
