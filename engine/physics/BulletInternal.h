#pragma once
// Bullet-side state of bodies, colliders and the world (physics sources only).
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Layout.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CornerContacts.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Collision filter groups: triggers only pair with queries, never with the dynamics.
inline constexpr int kGroupDefault = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupTrigger = 1 << 6;
inline constexpr int kGroupQuery = 1 << 7;

// A body sleeps once it has moved slower than these (units and radians a second) for Bullet's deactivation
// time (two seconds); debris once it has been slower than its own thresholds for kDebrisSettleTime.
inline constexpr float kRestSpeed = 0.8f, kRestSpin = 1.0f;
inline constexpr float kDebrisRestSpeed = 0.04f, kDebrisRestSpin = 0.08f, kDebrisSettleTime = 0.3f;

// What a btCollisionObject's user index says it is.
enum class OwnerKind : int { None = 0, Collider = 1, Body = 2 };

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// Laid out by use: the first two cache lines hold what the sync of a moved collider reads.
struct alignas(64) Collider::Impl {
    std::unique_ptr<btCollisionShape> shape;  // scaled by the object's world scale
    // Own collision object when static or a trigger.
    std::unique_ptr<btCollisionObject> object;
    RigidBody* body = nullptr;  // when part of a body's compound shape
    Vec3 lastPos{NAN}, lastScale{NAN};
    Quat lastRot{1, 0, 0, 0};
    Vec3 shapeOffset{0};  // from the collider's centre to the Bullet shape's origin (height fields)
    // Centre of its own object's box when that box was last put in the broadphase's tree of still boxes.
    btVector3 stillCentre{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    PhysicsWorld* world = nullptr;
    int childIndex = -1;
    // Its place in the world's list of colliders, and whether its transform's moves are heard (not while it
    // is part of a body's shape, which moves with the body).
    std::uint32_t joinSlot = 0;
    bool watching = false;
    bool built = false;
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> meshInner;  // the unscaled mesh under a scaled wrapper
    std::vector<float> heightData;
    std::uint64_t seq = 0;  // when it joined the world (events go out in this order)
    // Colliders it must never touch (each lists this one back), and those it touched or overlapped in
    // the last step (so that leaving drops only its own pairs).
    std::vector<Collider*> ignoredWith;
    std::vector<Collider*> touching;
};
#if ENGINE_LAYOUT_PINNED
ENGINE_LAYOUT_PINS_BEGIN
static_assert(offsetof(Collider::Impl, stillCentre) + sizeof(btVector3) <= 128,
              "what the sync of a moved collider reads: the first two lines");
ENGINE_LAYOUT_PINS_END
#endif

struct RigidBody::Impl {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider*> children;  // by compound child index
    // Its place in the world's list of bodies.
    std::uint32_t joinSlot = 0;
    Vec3 lastPos{NAN};
    Quat lastRot{1, 0, 0, 0};
    Vec3 prevPos{0};
    // Settings last given to Bullet.
    float mass = -1;
    bool useGravity = true, kinematic = false, freezeRotation = false, inWorld = false;
    bool shapeDirty = true;
    std::uint64_t seq = 0;  // when it joined the world
    // A projectile: its btRigidBody holds its state (velocity, forces, pose) but is never in Bullet's world;
    // the engine moves it and sweeps `cast` (its one convex collider, else a sphere around them all)
    // placed at `castLocal` in the body's frame.
    bool projectile = false, placed = false;
    std::size_t slot = 0;  // in PhysicsWorld::Impl::projectiles
    const btConvexShape* cast = nullptr;
    btTransform castLocal = btTransform::getIdentity();
    std::unique_ptr<btSphereShape> bound;
};

// Colliders in the order they joined the world, so that whatever is done to each of them (and so
// Bullet's own order of objects and compound children) does not depend on where they sit in memory.
struct JoinOrder {
    bool operator()(const Collider* a, const Collider* b) const;
    bool operator()(const RigidBody* a, const RigidBody* b) const;
};

// Bodies or colliders in the order they joined the world, in one array, so that the loops over them every
// step read it straight through. One that leaves leaves a hole (found through the slot its impl keeps, and
// skipped by the loops); the holes are squeezed out once they are half of the array. Joining during a loop
// is seen by that loop; nothing may leave during one.
template <class T>
class JoinList {
  public:
    struct End {};
    class Iterator {
      public:
        Iterator(const std::vector<T*>& items, std::size_t i) : items_(&items), i_(i) { skip(); }
        T* operator*() const { return (*items_)[i_]; }
        Iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        bool operator==(End) const { return i_ >= items_->size(); }

      private:
        void skip() {
            while (i_ < items_->size() && !(*items_)[i_]) ++i_;
        }
        const std::vector<T*>* items_;
        std::size_t i_;
    };

    // `x` has just joined: it goes last.
    void insert(T* x) {
        x->impl()->joinSlot = std::uint32_t(items_.size());
        items_.push_back(x);
        ++live_;
    }
    void erase(T* x) {
        const std::size_t i = x->impl()->joinSlot;
        if (i >= items_.size() || items_[i] != x) return;
        items_[i] = nullptr;
        --live_;
        if (live_ == 0) {
            items_.clear();
            first_ = 0;
        } else if (2 * live_ < items_.size()) {
            std::size_t n = 0;
            for (T* y : items_)
                if (y) {
                    y->impl()->joinSlot = std::uint32_t(n);
                    items_[n++] = y;
                }
            items_.resize(n);
            first_ = 0;
        }
    }
    bool empty() const { return live_ == 0; }
    std::size_t size() const { return live_; }
    Iterator begin() const {
        while (first_ < items_.size() && !items_[first_]) ++first_;  // none live before it
        return Iterator(items_, first_);
    }
    End end() const { return {}; }

  private:
    std::vector<T*> items_;
    std::size_t live_ = 0;
    mutable std::size_t first_ = 0;
};

// What a transform carries for its physics world: one record per body or collider registered on it (with
// its impl), chained in the order they came. One of collider and body is set in each.
struct PhysicsLink {
    Collider* collider = nullptr;
    Collider::Impl* ci = nullptr;
    RigidBody* body = nullptr;
    RigidBody::Impl* bi = nullptr;
    PhysicsLink* next = nullptr;  // the next one on the same transform
};

struct PhysicsWorld::Impl {
    // Bullet's default pools hold 4,096 manifolds and algorithms up front (4.4 MB a world, and every scene
    // has one); past a pool it takes from the heap, so small pools change nothing but the memory.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    CornerContacts corners{dispatcher, config};  // debris against height fields
    PairCache pairs;  // before the broadphase and the world, which use it to the end
    btDbvtBroadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<RigidBody*> projectiles;  // bodies that fly alone, outside Bullet's world

    JoinList<RigidBody> bodies;
    std::set<RigidBody*, JoinOrder> pendingBodies;  // waiting for their shape or their place in the world
    JoinList<Collider> colliders;
    std::set<Collider*, JoinOrder> dirty;
    // Colliders with a trigger object of their own, which test what they overlap each step: the step
    // walks these and not every collider of the world.
    std::set<Collider*, JoinOrder> triggerObjects;

    struct Contact {
        Vec3 relativeVelocity{0};
        std::vector<ContactPoint> points;  // normals point from second towards first
    };
    std::map<std::pair<Collider*, Collider*>, Contact> contacts;  // this step's touching pairs
    std::set<std::pair<Collider*, Collider*>> triggers;           // (trigger, other)
    std::vector<Transform*> moved;     // scratch: the scene's moved, watched transforms
    std::vector<RigidBody*> sweepers;  // scratch: the bodies a step sweeps, in the order they joined
    struct RayItem {
        const btDbvtNode* node;
        btScalar t;
    };
    std::vector<RayItem> rayStack;  // scratch: boxes a nearest-first ray has still to visit
    std::uint64_t nextSeq = 0, nextBodySeq = 0;
};

inline bool JoinOrder::operator()(const Collider* a, const Collider* b) const {
    return a->impl()->seq < b->impl()->seq;
}
inline bool JoinOrder::operator()(const RigidBody* a, const RigidBody* b) const {
    return a->impl()->seq < b->impl()->seq;
}

// Were the two told never to touch?
inline bool ignoresEachOther(const Collider* a, const Collider* b) {
    const auto* ai = a->impl();
    if (!ai || ai->ignoredWith.empty()) return false;
    for (const Collider* c : ai->ignoredWith)
        if (c == b) return true;
    return false;
}

// A step's touching pairs (keyed by the pair's addresses) and trigger overlaps (trigger, other).
using ContactPairs = decltype(PhysicsWorld::Impl::contacts);
using TriggerPairs = decltype(PhysicsWorld::Impl::triggers);

// The key of a pair of colliders: the lower address first.
inline std::pair<Collider*, Collider*> ordered(Collider* a, Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// The collider a hit on `obj` (child `index` of a compound) belongs to.
Collider* colliderOf(const btCollisionObject* obj, int index);
// Unlinks `c` from every collider it ignores (before its impl goes).
void forgetIgnored(Collider* c);
// Layer of the object a collider sits on.
int colliderLayer(const Collider* c);
// The layers that `layer` touches.
std::uint32_t layersMeeting(int layer);
// The gravity of every world.
Vec3& worldGravity();

// Calls fn on each collider making up a collision object (a body's children, or the collider itself).
template <class Fn>
void forEachCollider(const btCollisionObject* obj, Fn fn) {
    if (!obj) return;
    auto kind = static_cast<OwnerKind>(obj->getUserIndex());
    if (kind == OwnerKind::Collider) {
        fn(static_cast<Collider*>(obj->getUserPointer()));
    } else if (kind == OwnerKind::Body) {
        auto* body = static_cast<RigidBody*>(obj->getUserPointer());
        if (body->impl())
            for (Collider* c : body->impl()->children) fn(c);
    }
}

inline RigidBody* bodyOf(Collider* c) {
    return c && c->impl() ? c->impl()->body : nullptr;
}

// The body's mass (m, none while kinematic) and inertia into Bullet, with its kinematic flag and whether
// it may sleep; remembered so that the next sync sees no change.
void applyMass(RigidBody* b, float m, const btVector3& inertia);
// Whether a collider's transform is watched (not while it is part of a body's shape).
void watchCollider(Collider* c, bool on);
// A collider out of its body's compound shape, and out of its own collision object.
void dropFromBody(Collider* c);
void dropOwnObject(PhysicsWorld::Impl& I, Collider* c);

}  // namespace engine
