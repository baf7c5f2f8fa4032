#pragma once
// The game's maths conventions on glm.
// Space: y up, z forward, x right. Euler angles are degrees as (pitch about x, yaw about y, roll about z),
// applied roll first, then pitch, then yaw. Positive pitch lowers the nose; positive yaw turns right seen
// from above. Angles read back from a rotation are in [0, 360).
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};

// Rotation from Euler degrees (pitch, yaw, roll) = (x, y, z).
Quat euler(const Vec3& degrees);
inline Quat euler(float pitch, float yaw, float roll) {
    return euler(Vec3(pitch, yaw, roll));
}
// Euler degrees of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Rotation of `degrees` about `axis`.
Quat angleAxis(float degrees, const Vec3& axis);

inline float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// a + (b - a) * t with t clamped to 0..1.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
// Normalised linear blend of rotations (takes the shorter way), t clamped.
Quat nlerp(const Quat& a, const Quat& b, float t);
// Spherical blend of rotations, t clamped.
Quat slerp(const Quat& a, const Quat& b, float t);
// Spherical blend of directions, t clamped.
Vec3 slerp(const Vec3& a, const Vec3& b, float t);
// Angle in degrees between two rotations / two vectors.
float angle(const Quat& a, const Quat& b);
float angle(const Vec3& a, const Vec3& b);
// Step `current` toward `target` by at most maxDelta.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Rotate from `from` toward `to` by at most maxDegrees.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Shortest signed difference of two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Angle wrapped into [0, 360).
float wrap360(float degrees);
inline float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
// Normalised vector, or zero for a (near) zero vector.
Vec3 normalized(const Vec3& v);

}  // namespace math
}  // namespace engine
