// The side-by-side slab test against its plain reference: known boxes give the fractions where a ray enters
// them, and on a crowd of random rays and boxes (rays along an axis and boxes touched at a side among them)
// the fast forms give exactly the reference's fractions.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/SlabRay.h"

namespace {

struct Ray {
    float from[4], inv[4];
    // From `a` to `b`, with the inverse direction set up as the ray walks set it up.
    Ray(const float* a, const float* b) : from{a[0], a[1], a[2], 0}, inv{0, 0, 0, 0} {
        for (int k = 0; k < 3; ++k) inv[k] = b[k] == a[k] ? 1e30f : 1.0f / (b[k] - a[k]);
    }
    engine::SlabRay slabs() const { return engine::SlabRay(from, inv); }
};

TEST(SlabRay, KnownBoxesAreEnteredWhereTheRayCrossesTheirNearerSide) {
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    const Ray ray(a, b);
    struct Case {
        const char* what;
        float lo[4], hi[4];
        float entry;
    } cases[] = {
        {"ahead", {2, -1, -1, 0}, {4, 1, 1, 0}, 0.2f},
        {"around the start", {-1, -1, -1, 0}, {1, 1, 1, 0}, 0.0f},
        {"beside the path", {2, 2, -1, 0}, {4, 3, 1, 0}, 2.0f},
        {"beyond the end", {11, -1, -1, 0}, {12, 1, 1, 0}, 2.0f},
        {"behind the start", {-3, -1, -1, 0}, {-2, 1, 1, 0}, 2.0f},
        {"touched at its near side", {10, -1, -1, 0}, {12, 1, 1, 0}, 1.0f},
    };
    const engine::SlabRay slabs = ray.slabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(slabs.entryReference(c.lo, c.hi), c.entry);
        EXPECT_FLOAT_EQ(slabs.entry(c.lo, c.hi), c.entry);
    }
}

TEST(SlabRay, FastFormsGiveTheReferenceFractions) {
    std::mt19937 rng(24);
    std::uniform_real_distribution<float> pos(-50, 50), size(0, 20);
    std::uniform_int_distribution<int> pick(0, 5);
    auto box = [&](float* lo, float* hi) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = pos(rng);
            hi[k] = lo[k] + (pick(rng) == 0 ? 0 : size(rng));  // some flat boxes
        }
        lo[3] = hi[3] = pos(rng);  // the fourth float is never read into the answer
    };
    int met = 0;
    for (int r = 0; r < 2000; ++r) {
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = pos(rng);
            b[k] = pick(rng) == 0 ? a[k] : pos(rng);  // some rays run along an axis or a plane
        }
        const engine::SlabRay slabs = Ray(a, b).slabs();
        for (int n = 0; n < 20; ++n) {
            float loV[4], hiV[4], loW[4], hiW[4];
            box(loV, hiV);
            box(loW, hiW);
            if (pick(rng) == 0)  // a box whose side the ray's start lies on
                for (int k = 0; k < 3; ++k) loV[k] = std::min(loV[k], a[k]), hiV[k] = std::max(hiV[k], a[k]);
            if (pick(rng) == 0) loW[0] = a[0];
            const float expectV = slabs.entryReference(loV, hiV);
            ASSERT_EQ(slabs.entry(loV, hiV), expectV) << "ray " << r << " box " << n;
            float tv = -1, tw = -1, rv = -1, rw = -1;
            slabs.entries(loV, hiV, loW, hiW, tv, tw);
            slabs.entriesReference(loV, hiV, loW, hiW, rv, rw);
            ASSERT_EQ(tv, rv) << "ray " << r << " box " << n;
            ASSERT_EQ(tw, rw) << "ray " << r << " box " << n;
            met += expectV <= 1;
        }
    }
    EXPECT_GT(met, 1000);  // the crowd is not all misses
}

}  // namespace
