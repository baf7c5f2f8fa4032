/*
 * Keeps each world pose as a cache over the local values. Setters write local values and end in
 * touched(), which marks the pose stale and queues watched transforms with the scene; world
 * setters first convert into the parent's space. World reads go through refresh(), which brings
 * the ancestors up to date first and recomputes only where something changed, except that a root
 * answers position, rotation and scale from its local values.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

// The version rises even when the pose is stale already: two moves without a read add 2 to it but
// mark once.
void Transform::touched() {
    ++version_;
    markDirty();
}

void Transform::markDirty() {
    if (dirty_) return;  // its subtree is stale already (and queued where watched)
    dirty_ = true;
    // Raising the shared count makes every settled transform fail the shortcut in refresh() and
    // check its chain again.
    ++staleMarks_;
    if (watchers_ > 0 || watchedBelow_ > 0) queueWatched(owner_.scene());
}

void Transform::queueWatched(Scene& scene) {
    // The scene comes from above: the transforms below are queued without reading their objects.
    if (watchers_ > 0 && !queued_) {
        queued_ = true;
        scene.transformMoved(*this);
    }
    if (watchedBelow_ == 0) return;
    for (SceneObject* ch : owner_.children()) {
        Transform& t = ch->transform();
        // Branches without a watched transform are skipped whole, so a count that is too low would
        // lose moves.
        if (t.watchers_ > 0 || t.watchedBelow_ > 0) t.queueWatched(scene);
    }
}

void Transform::countWatchedAbove(int sign) {
    // A watched transform with 2 watched ones below gives n = 3, so sign -1 takes 3 from each
    // ancestor. The walk follows the present parent links, so a leaving subtree is counted off
    // while still attached.
    const int n = (watchers_ > 0 ? 1 : 0) + watchedBelow_;
    if (n == 0) return;
    for (Transform* p = parent(); p; p = p->parent())
        p->watchedBelow_ = std::max(0, p->watchedBelow_ + sign * n);
}

void Transform::watch(bool on) {
    const bool was = watchers_ > 0;
    watchers_ = std::int16_t(std::max(0, watchers_ + (on ? 1 : -1)));
    const bool now = watchers_ > 0;
    // Ancestors count watched transforms, not watchers: a second watch(true) here changes nothing
    // above.
    if (was != now)
        for (Transform* p = parent(); p; p = p->parent())
            p->watchedBelow_ = std::max(0, p->watchedBelow_ + (now ? 1 : -1));
    // A new watcher has not heard of the present pose, so it is queued without a move.
    if (on && !queued_) {
        queued_ = true;
        owner_.scene().transformMoved(*this);
    }
}

bool Transform::worldDirty() const {
    if (dirty_) return true;
    const Transform* p = parent();
    // A differing generation means the parent was recomputed since; the recursion finds changes
    // further up that are still unread.
    return p && (p->generation_ != parentGeneration_ || p->worldDirty());
}

void Transform::refresh() const {
    // Nothing was marked stale since this pose was brought up to date: neither it nor one above changed.
    // (A transform stays marked until a read below or at it clears it, so no mark is missed.)
    if (settledAt_ == staleMarks_) return;
    if (const Transform* p = parent()) {
        p->refresh();
        if (!dirty_ && parentGeneration_ == p->generation_) {
            settledAt_ = staleMarks_;
            return;
        }
        world_ = p->world_ * localMatrix();
        worldRotation_ = p->worldRotation_ * localRotation_;
        // Scales multiply axis by axis, ignoring rotation, so under a turned, unevenly scaled
        // parent this only approximates world_.
        worldScale_ = p->worldScale_ * localScale_;
        parentGeneration_ = p->generation_;
    } else if (!dirty_) {
        settledAt_ = staleMarks_;
        return;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    ++generation_;
    inverseValid_ = false;
    settledAt_ = staleMarks_;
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
    if (!parent_) return localPosition_;
    refresh();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    refresh();
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    // With an unrotated, unscaled parent at x = 10, a world x of 12 is stored as 2.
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
    // Multiplying on the left turns about the world's axes, on the right about the own ones.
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
