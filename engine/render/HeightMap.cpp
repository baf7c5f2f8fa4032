/*
 * Makes terrain heights and ground colours from a theme name and a seed, and answers height and
 * normal queries on the result. Both are built on value noise over a hashed integer lattice, so
 * the same arguments give the same ground each time. Heights are stored row by row in z.
 * generate() works in coordinates centred on the map, whereas sample() measures from the corner of
 * sample (0, 0), so a caller using centred positions must add half the size.
 */
#include "engine/render/HeightMap.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Coordinates are turned into unsigned numbers first, so negative ones wrap in a defined way and
// multiplication may overflow.
std::uint32_t hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Uses 24 bits, which a float holds exactly; the result includes both 0 and 1.
float unit(std::uint32_t h) {
    return float(h & 0xffffff) / float(0xffffff);
}

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// A bump of height 1 at the centre falling smoothly to 0 at radius 1.
float bump(float d) {
    if (d >= 1) return 0;
    const float t = 1 - d * d;
    return t * t;
}

}  // namespace

float valueNoise(float x, float z, std::uint32_t seed) {
    // Floor, not truncation, keeps cells even across zero: -0.3 lies in cell -1 at fraction 0.7.
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = unit(hash(ix, iz, seed)), b = unit(hash(ix + 1, iz, seed));
    const float c = unit(hash(ix, iz + 1, seed)), d = unit(hash(ix + 1, iz + 1, seed));
    const float v = (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
    return v * 2 - 1;
}

// Dividing by the summed amplitudes keeps the result in -1..1; three octaves divide by 1.75.
// `octaves` must be at least 1, or this divides 0 by 0.
float fractalNoise(float x, float z, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, z, seed + static_cast<std::uint32_t>(i) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        // With a factor of exactly 2, lattice points of one octave would fall on those of the
        // next.
        x *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

// Coordinates outside the map give the nearest edge sample, which normal() relies on at the
// border.
float HeightMap::at(int x, int z) const {
    x = std::clamp(x, 0, samples - 1);
    z = std::clamp(z, 0, samples - 1);
    return heights[static_cast<std::size_t>(z) * samples + x];
}

float HeightMap::sample(float x, float z) const {
    if (samples < 2) return 0;
    const float gx = math::clamp(x / cellSize, 0.0f, float(samples - 1));
    const float gz = math::clamp(z / cellSize, 0.0f, float(samples - 1));
    // Limited to the last cell so that the far edge has a right-hand neighbour: with 5 samples, gx
    // = 4 gives ix = 3 and tx = 1.
    const int ix = std::min(samples - 2, static_cast<int>(gx)),
              iz = std::min(samples - 2, static_cast<int>(gz));
    const float tx = gx - float(ix), tz = gz - float(iz);
    const float a = at(ix, iz), b = at(ix + 1, iz), c = at(ix, iz + 1), d = at(ix + 1, iz + 1);
    // On the triangles the ground is drawn and collides with: each cell split from (1, 0) to (0, 1), the
    // physics height field's way.
    if (tx + tz <= 1) return a + (b - a) * tx + (c - a) * tz;
    // The other triangle, measured back from corner d. On the shared diagonal both formulas give b
    // * tx + c * tz, so there is no step.
    return d + (c - d) * (1 - tx) + (b - d) * (1 - tz);
}

// Takes the height difference across two cells, hence the 2 * cellSize. With cells of 1 and a rise
// of 2 along x, the normal leans 45 degrees towards -x.
Vec3 HeightMap::normal(int x, int z) const {
    const float dx = at(x + 1, z) - at(x - 1, z);
    const float dz = at(x, z + 1) - at(x, z - 1);
    return glm::normalize(Vec3(-dx, 2 * cellSize, -dz));
}

HeightMap HeightMap::generate(const std::string& theme, int samples, float size, std::uint32_t seed,
                              float heightScale) {
    HeightMap m;
    // At least two samples, since the cell size divides by one less than the count.
    m.samples = std::max(2, samples);
    m.cellSize = size / float(m.samples - 1);
    m.heights.assign(static_cast<std::size_t>(m.samples) * m.samples, 0);
    const float half = size * 0.5f;

    struct Island {
        float x, z, r, h;
    };
    std::vector<Island> islands;
    const bool sea = theme == "sea" || theme == "night";
    if (sea) {
        const int count = theme == "night" ? 4 : 7;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t k = static_cast<std::uint32_t>(i) * 4u;
            Island is;
            // Centres stay within 80% of the half size from the middle on each axis.
            is.x = (unit(hash(int(k), 1, seed)) * 1.6f - 0.8f) * half;
            is.z = (unit(hash(int(k), 2, seed)) * 1.6f - 0.8f) * half;
            // The radius is 5% to 13% of the map size.
            is.r = size * (0.05f + 0.08f * unit(hash(int(k), 3, seed)));
            is.h = theme == "night" ? 18 + 22 * unit(hash(int(k), 4, seed))
                                    : 25 + 45 * unit(hash(int(k), 4, seed));
            islands.push_back(is);
        }
    }

    for (int z = 0; z < m.samples; ++z) {
        for (int x = 0; x < m.samples; ++x) {
            const float wx = float(x) * m.cellSize - half, wz = float(z) * m.cellSize - half;
            float h = 0;
            if (sea) {
                const float floor = -28;
                float land = 0;
                for (const Island& is : islands) {
                    const float wobble = 1 + 0.25f * fractalNoise(wx * 0.01f, wz * 0.01f, seed + 7, 3);
                    const float d = std::hypot(wx - is.x, wz - is.z) / (is.r * wobble);
                    // The highest island wins, so overlapping ones do not pile up. Height is
                    // measured from the sea bed: for a height of 50 the centre adds 78 to -28.
                    land = std::max(land, bump(d) * (is.h - floor));
                }
                // Open sea bed gets 30% of the roughness, at most 1.8 either way instead of 6.
                h = floor + land +
                    6 * fractalNoise(wx * 0.02f, wz * 0.02f, seed + 3, 4) * (land > 0 ? 1.0f : 0.3f);
            } else if (theme == "desert") {
                const float warp = 3 * fractalNoise(wx * 0.003f, wz * 0.003f, seed + 5, 3);
                const float ridge = std::sin(wx * 0.011f + wz * 0.004f + warp);
                // Squaring gives 0..1 with two crests in each period of the sine.
                const float dune = ridge * ridge;
                h = 4 + 16 * dune + 10 * fractalNoise(wx * 0.004f, wz * 0.004f, seed + 9, 4) +
                    2 * fractalNoise(wx * 0.03f, wz * 0.03f, seed + 11, 2);
                h = std::max(1.5f, h);
            } else if (theme == "city") {
                h = 0.5f + 0.25f * fractalNoise(wx * 0.01f, wz * 0.01f, seed + 13, 2);
            } else if (theme == "snow") {
                const float n = fractalNoise(wx * 0.0035f, wz * 0.0035f, seed + 17, 5);
                // Highest where the noise crosses zero, which draws narrow ridges along those
                // lines.
                const float ridged = 1 - std::abs(fractalNoise(wx * 0.006f, wz * 0.006f, seed + 19, 4));
                h = 8 + 45 * (n * 0.5f + 0.5f) + 35 * ridged * ridged;
            } else {
                h = 0;
            }
            // The scale also applies to the sea bed and to the desert's minimum: 1.5 at scale 0.5
            // becomes 0.75.
            m.heights[static_cast<std::size_t>(z) * m.samples + x] = h * heightScale;
        }
    }
    return m;
}

// The same seed gives the same tint at a given position. An unknown theme falls through to plain
// grey.
Vec3 groundColour(const std::string& theme, float x, float z, float h, float slope, std::uint32_t seed) {
    const float n = fractalNoise(x * 0.05f, z * 0.05f, seed + 23, 2);  // -1..1
    const float v = 1 + 0.07f * n;
    if (theme == "sea" || theme == "night") {
        const float dim = theme == "night" ? 0.45f : 1.0f;
        Vec3 c;
        // The band from 2.5 to 4 blends the two colours, so the shore has no hard edge; at 3.25
        // they are mixed equally.
        if (h < 2.5f)
            c = Vec3(0.86f, 0.8f, 0.6f);
        else if (h < 4)
            c = glm::mix(Vec3(0.86f, 0.8f, 0.6f), Vec3(0.33f, 0.56f, 0.24f), (h - 2.5f) / 1.5f);
        else if (h < 38)
            c = Vec3(0.3f, 0.54f, 0.22f) + Vec3(0.05f, 0.04f, 0.0f) * n;
        else
            c = Vec3(0.5f, 0.48f, 0.43f);
        // Steep ground above the shore is mostly covered by a rock tone, whatever its height band.
        if (slope > 0.55f && h > 4) c = glm::mix(c, Vec3(0.48f, 0.45f, 0.4f), 0.8f);
        return c * v * dim;
    }
    if (theme == "desert") {
        const Vec3 hi(0.9f, 0.76f, 0.52f), lo(0.78f, 0.6f, 0.4f);
        return glm::mix(lo, hi, math::clamp01(h / 22.0f)) * v;
    }
    if (theme == "city") {
        // The streets and paving come from the ground's texture ("city_ground"); this only varies it.
        return Vec3(1.0f) * (1 + 0.05f * n);
    }
    if (theme == "snow") {
        // Rock shows on the steep sides; the snow is shaded blue-grey in the hollows so that the enemies
        // and the trees stand out against it.
        if (slope > 0.45f)
            return glm::mix(Vec3(0.52f, 0.53f, 0.58f), Vec3(0.36f, 0.35f, 0.38f),
                            math::clamp01((slope - 0.45f) * 4)) *
                   v;
        // Height gives up to 0.6 of the blend and drift up to 0.4. At height 35 with drift 0.5
        // that is 0.3 + 0.2 = 0.5.
        const float drift = 0.5f + 0.5f * fractalNoise(x * 0.012f, z * 0.012f, seed + 29, 3);
        return glm::mix(Vec3(0.56f, 0.61f, 0.72f), Vec3(0.78f, 0.81f, 0.87f),
                        math::clamp01((h - 10) / 50) * 0.6f + drift * 0.4f) *
               v;
    }
    return Vec3(0.5f) * v;
}

}  // namespace engine
