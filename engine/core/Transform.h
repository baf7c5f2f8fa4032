#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world views.
#include <cstdint>

#include "engine/core/Layout.h"
#include "engine/math/Math.h"

namespace engine {

struct PhysicsLink;
class SceneObject;
class Scene;

class alignas(64) Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const { return parent_; }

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

    // Counts every change of this transform's own local values.
    std::uint64_t version() const { return version_; }

    // Engine side. The world pose of this transform or of one above it changed since its last read.
    bool worldDirty() const;
    // Called when this object's (or a parent's) move must be heard by the physics world: the transform
    // joins its scene's list of moved, watched transforms (see Scene::takeMovedTransforms).
    void watch(bool on);
    bool watched() const { return watchers_ > 0; }
    void settle() const { refresh(); }
    // Changes each time the cached world pose is recomputed: after settle(), the same value means the
    // same world pose as when it was last seen.
    std::uint32_t poseGeneration() const { return generation_; }
    // Parent changed: the cached world pose of this subtree is stale.
    void parentChanged() { markDirty(); }
    // The parent is about to change (leaving: -1) or just changed (joining: +1): the watched transforms
    // of this subtree leave or join the counts kept above it.
    void countWatchedAbove(int sign);
    // Whoever takes the scene's moved list clears this and settles the transform (brings its cached
    // world pose up to date) before reading it, so that its next move queues it again.
    bool queued_ = false;
    // The physics world's record of the bodies and colliders on this transform (null: none), so that a
    // moved transform finds them without a lookup.
    PhysicsLink* physicsLink() const { return physicsLink_; }
    void setPhysicsLink(PhysicsLink* link) { physicsLink_ = link; }

  private:
    friend class Scene;  // keeps parent_ as objects are attached and detached
    void touched();
    void markDirty();
    void queueWatched(Scene& scene);
    void refresh() const;
    // Laid out by use, a cache line each (the transform starts on one): first what every read and every
    // move touches (the state of the cached pose, the watch counts, the local position and rotation, the
    // parent and the owner), then the world matrix, then the rest of the pose with the physics world's
    // record, then the inverse that few ask for.
    //
    // World pose, recomputed on first read after this transform or one above it changed. A move marks
    // only the moved transform; a child finds out on its read, when the generation of its parent's pose
    // differs from the one it was computed from. A dirty transform's whole subtree is stale and its
    // watched transforms queued, so marking stops at a dirty transform.
    mutable bool dirty_ = true;
    std::int16_t watchers_ = 0;
    mutable std::uint32_t generation_ = 0;        // bumped each time the world pose is recomputed
    mutable std::uint32_t parentGeneration_ = 0;  // the parent's generation this pose was computed from
    std::uint32_t version_ = 0;                   // see version(); wraps after 2^32 changes
    int watchedBelow_ = 0;  // watched transforms strictly below this one, which its moves must queue
    Vec3 localPosition_{0};
    Transform* parent_ = nullptr;  // the parent object's transform
    Quat localRotation_{1, 0, 0, 0};
    SceneObject& owner_;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    Vec3 localScale_{1};
    mutable bool inverseValid_ = false;
    // The count of poses marked stale (anywhere) when this one was last brought up to date: while it is
    // the same, nothing above has moved and a read goes no further up the chain.
    mutable std::uint64_t settledAt_ = ~std::uint64_t(0);
    static inline std::uint64_t staleMarks_ = 0;
    PhysicsLink* physicsLink_ = nullptr;
    mutable Mat4 inverse_{1};

    static void pinLayout() {
#if ENGINE_LAYOUT_PINNED
        ENGINE_LAYOUT_PINS_BEGIN
        static_assert(alignof(Transform) == 64 && sizeof(Transform) == 256,
                      "four lines, from a line's start");
        static_assert(offsetof(Transform, owner_) + sizeof(SceneObject*) <= 64,
                      "what every read touches: line 0");
        static_assert(offsetof(Transform, world_) == 64, "the world matrix: line 1");
        static_assert(offsetof(Transform, worldRotation_) == 128, "the rest of the pose: line 2");
        static_assert(offsetof(Transform, physicsLink_) + sizeof(PhysicsLink*) <= 192,
                      "the physics record: line 2");
        ENGINE_LAYOUT_PINS_END
#endif
    }
};

}  // namespace engine
