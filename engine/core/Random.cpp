/*
 * Draws from one shared generator that starts at a fixed seed, so the same seed and the same order
 * of calls repeat a run.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g(12345);
    return g;
}
}  // namespace

void Random::seed(std::uint64_t s) {
    gen().seed(s);
}
std::mt19937_64& Random::generator() {
    return gen();
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen());
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both of its ends, so max - 1 keeps max out: range(0, 3) gives 0, 1
    // or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(gen());
}

}  // namespace engine
