// The game's maths conventions: y up, z forward, x right; Euler (pitch, yaw, roll) applied roll, pitch, yaw.
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

namespace {

void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerDirections) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}},               // yaw +90 faces +x (turns right seen from above)
        {{0, -90, 0}, {-1, 0, 0}},             //
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch lowers the nose
        {{0, 0, 45}, {0, 0, 1}},               // roll keeps the forward axis
    };
    for (auto& c : cases) expectVec(math::euler(c.euler) * math::kForward, c.forward);
    // Roll is applied first, then pitch, then yaw.
    const Quat q = math::euler({20, 30, 40});
    const Quat manual = math::angleAxis(30, math::kUp) * math::angleAxis(20, math::kRight) *
                        math::angleAxis(40, math::kForward);
    expectVec(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 5, 0}, {0, 359, 1}, {80, 200, 10}};
    for (const Vec3& e : cases) {
        const Vec3 back = math::eulerAngles(math::euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        expectVec(math::euler(back) * Vec3(1, 2, 3), math::euler(e) * Vec3(1, 2, 3), 1e-3f);
    }
    expectVec(math::eulerAngles(math::euler({-10, -20, -30})), {350, 340, 330}, 1e-3f);
}

TEST(Math, LookRotationAndBlends) {
    expectVec(math::lookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
    expectVec(math::lookRotation({1, 0, 0}) * math::kUp, {0, 1, 0});
    expectVec(math::eulerAngles(math::lookRotation({1, 0, 0})), {0, 90, 0}, 1e-3f);
    expectVec(math::lookRotation({0, 1, 0}) * math::kForward, {0, 1, 0});  // straight up still works
    EXPECT_FLOAT_EQ(math::lerp(0, 10, 2), 10);                             // blend factors clamp to 0..1
    EXPECT_FLOAT_EQ(math::lerp(0, 10, -1), 0);
    const Quat a = math::euler({0, 0, 0}), b = math::euler({0, 90, 0});
    EXPECT_NEAR(math::angle(math::nlerp(a, b, 5), b), 0, 1e-3);
    EXPECT_NEAR(math::angle(math::slerp(a, b, 0.5f), math::euler({0, 45, 0})), 0, 1e-2);
}

}  // namespace
