#pragma once
// Height maps generated per map theme, the same for the same seed:
// "sea" (islands in open sea), "desert" (dunes), "city" (flat ground with a street grid),
// "snow" (snowy hills), "night" (dark ocean with a few low islands). Heights are relative to sea level 0.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct HeightMap {
    int samples = 0;             // per side
    float cellSize = 1;          // world units between samples
    std::vector<float> heights;  // row-major by z then x

    float at(int x, int z) const;
    // Height at a point in the map's own space (origin at the corner sample), on the same triangles as
    // the terrain mesh and its collider.
    float sample(float x, float z) const;
    Vec3 normal(int x, int z) const;
    float size() const { return cellSize * float(samples - 1); }

    static HeightMap generate(const std::string& theme, int samples, float size, std::uint32_t seed,
                              float heightScale = 1);
};

// Ground colour of a theme at a point (height h, slope 0 flat .. 1 vertical).
Vec3 groundColour(const std::string& theme, float x, float z, float h, float slope, std::uint32_t seed);

// Smooth value noise in [-1, 1] and its fractal sum.
float valueNoise(float x, float z, std::uint32_t seed);
float fractalNoise(float x, float z, std::uint32_t seed, int octaves);

}  // namespace engine
