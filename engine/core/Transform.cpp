#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touched() {
    ++version_;
    markDirty();
}

void Transform::markDirty() {
    if (dirty_) return;  // its subtree is dirty already (and queued where watched)
    dirty_ = true;
    if (watchers_ > 0 && !queued_) {
        queued_ = true;
        owner_.scene().transformMoved(*this);
    }
    for (SceneObject* ch : owner_.children()) ch->transform().markDirty();
}

void Transform::watch(bool on) {
    watchers_ += on ? 1 : -1;
    if (watchers_ < 0) watchers_ = 0;
    if (on && !queued_) {
        queued_ = true;
        owner_.scene().transformMoved(*this);
    }
}

void Transform::refresh() const {
    if (!dirty_) return;
    if (Transform* p = parent()) {
        p->refresh();
        world_ = p->world_ * localMatrix();
        worldRotation_ = p->worldRotation_ * localRotation_;
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    inverseValid_ = false;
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
    refresh();
    return world_;
}

Mat4 Transform::worldToLocal() const {
    refresh();
    if (!inverseValid_) {
        inverse_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return inverse_;
}

Vec3 Transform::position() const {
    if (!owner_.parent()) return localPosition_;
    refresh();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    if (!owner_.parent()) return localRotation_;
    refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!owner_.parent()) return localScale_;
    refresh();
    return worldScale_;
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
