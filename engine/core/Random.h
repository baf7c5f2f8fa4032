#pragma once
// Seeded random numbers: one generator for the game, reseeded per run so that headless runs repeat.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(std::uint64_t s);
    // Uniform float in [min, max] (inclusive).
    static float range(float min, float max);
    // Uniform int in [min, max) (max exclusive); returns min when max <= min.
    static int range(int min, int max);
    // Uniform float in [0, 1].
    static float value();
    static std::mt19937_64& generator();
};

}  // namespace engine
