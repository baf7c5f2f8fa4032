#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world views.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    // Local (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::euler(e)); }

    // World.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 up() const { return rotation() * math::kUp; }
    Vec3 right() const { return rotation() * math::kRight; }

    Mat4 localMatrix() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // Moves by `d` in world space (or in local axes when `local` is true).
    void translate(const Vec3& d, bool local = false);
    // Rotates by Euler degrees about the own axes (or the world's when `world` is true).
    void rotate(const Vec3& eulerDegrees, bool world = false);
    // Turns so that forward points at `target`, with `up` as the up reference.
    void lookAt(const Vec3& target, const Vec3& up = math::kUp);

    // Counts every change to any transform; physics uses it to know when to re-read poses.
    static std::uint64_t changeEpoch() { return epoch_; }
    std::uint64_t version() const { return version_; }

  private:
    void touched();
    SceneObject& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    std::uint64_t version_ = 0;
    static inline std::uint64_t epoch_ = 0;
};

}  // namespace engine
