/*
 * Builds rotations, measures angles and blends or steps values on top of glm; angles go in and
 * come out in degrees, while the trigonometry inside runs in radians. Euler triples become a
 * product of three axis turns, and are read back from the matrix of that same product, so both
 * directions must keep one order. The stepping functions rest on the measuring and blending ones:
 * a step limit is turned into a fraction of the way. No state is kept between calls.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat angleAxis(float degrees, const Vec3& axis) {
    // The axis may have any length but zero, which has no direction to normalise.
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat euler(const Vec3& d) {
    // q = yaw * pitch * roll: roll is applied first.
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrap360(float a) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -1e-6 rounds to exactly 360 once 360 is added, so it is
    // brought back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 eulerAngles(const Quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]. For R = Ry * Rx * Rz, R(1,2) = -sin(pitch).
    const float r12 = m[2][1];
    // Rounding can push the sine just past 1, where asin would give NaN.
    const float sp = clamp(-r12, -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    // The limit lies at a pitch of about 89.7 degrees; beyond it the terms read here shrink with
    // cos(pitch) and no longer tell yaw from roll.
    if (std::abs(sp) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);   // R(0,2), R(2,2)
        roll = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold the roll into the yaw.
        roll = 0;
        yaw = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Vec3 normalized(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0);
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = normalized(forwardIn);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 up = normalized(upIn);
    if (up == Vec3(0)) up = kUp;
    Vec3 r = glm::cross(up, f);  // right = up x forward in this y-up, z-forward, x-right frame
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u is the given up made square to forward.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: images of x, y, z
    return glm::normalize(glm::quat_cast(m));
}

Quat nlerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    // b and -b are the same rotation; the sign with a positive dot product gives the shorter way.
    if (glm::dot(a, b) < 0) b = -b;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len = glm::length(r);
    return len > 1e-9f ? r / len : a;
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float angle(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0;
    return std::acos(clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

float angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below; abs makes q and
    // -q count as equal.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Vec3 slerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return lerp(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    const float ang = std::acos(clamp(glm::dot(na, nb), -1.0f, 1.0f));
    const float len = la + (lb - la) * t;
    if (ang < 1e-5f) return normalized(lerp(na, nb, t)) * len;
    Vec3 axis = glm::cross(na, nb);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions have no single plane to turn in, so a perpendicular axis is picked
        // from a reference not parallel to na.
        axis = glm::cross(na, std::abs(na.y) < 0.9f ? kUp : kRight);
    }
    const Quat q = glm::angleAxis(ang * t, glm::normalize(axis));
    return (q * na) * len;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float a = angle(from, to);
    if (a < 1e-6f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3.
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = wrap360(target - current);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace engine::math
