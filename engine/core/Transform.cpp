#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touched() {
    ++version_;
    ++epoch_;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touched();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touched();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touched();
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
    Mat4 m = localMatrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    if (!parent()) return localPosition_;
    return Vec3(parent()->localToWorld() * Vec4(localPosition_, 1));
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    if (!parent())
        localPosition_ = p;
    else
        localPosition_ = Vec3(parent()->worldToLocal() * Vec4(p, 1));
    touched();
}

void Transform::setRotation(const Quat& q) {
    if (!parent())
        localRotation_ = glm::normalize(q);
    else
        localRotation_ = glm::normalize(glm::inverse(parent()->rotation()) * q);
    touched();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocal() * Vec4(p, 1));
}

void Transform::translate(const Vec3& d, bool local) {
    setPosition(position() + (local ? rotation() * d : d));
}

void Transform::rotate(const Vec3& e, bool world) {
    const Quat r = math::euler(e);
    if (world)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, up));
}

}  // namespace engine
