#pragma once
// Bullet-side state of bodies, colliders and the world (physics sources only).
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Collision filter groups: triggers only pair with queries, never with the dynamics.
inline constexpr int kGroupDefault = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupTrigger = 1 << 6;
inline constexpr int kGroupQuery = 1 << 7;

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

struct Collider::Impl {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;  // scaled by the object's world scale
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> meshInner;  // the unscaled mesh under a scaled wrapper
    std::vector<float> heightData;
    Vec3 shapeOffset{0};  // from the collider's centre to the Bullet shape's origin (height fields)
    // Own collision object when static or a trigger.
    std::unique_ptr<btCollisionObject> object;
    RigidBody* body = nullptr;  // when part of a body's compound shape
    int childIndex = -1;
    Vec3 lastPos{NAN}, lastScale{NAN};
    Quat lastRot{1, 0, 0, 0};
    bool built = false;
    std::uint64_t seq = 0;  // when it joined the world (events go out in this order)
    // Colliders it must never touch (each lists this one back), and those it touched or overlapped in
    // the last step (so that leaving drops only its own pairs).
    std::vector<Collider*> ignoredWith;
    std::vector<Collider*> touching;
};

struct RigidBody::Impl {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<Collider*> children;  // by compound child index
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
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<RigidBody*> projectiles;  // bodies that fly alone, outside Bullet's world

    std::set<RigidBody*, JoinOrder> bodies;
    std::set<RigidBody*, JoinOrder> pendingBodies;  // waiting for their shape or their place in the world
    std::set<Collider*, JoinOrder> colliders;
    std::set<Collider*, JoinOrder> dirty;

    struct Contact {
        Vec3 relativeVelocity{0};
        std::vector<ContactPoint> points;  // normals point from second towards first
    };
    std::map<std::pair<Collider*, Collider*>, Contact> contacts;  // this step's touching pairs
    std::set<std::pair<Collider*, Collider*>> triggers;           // (trigger, other)
    std::vector<Transform*> moved;  // scratch: the scene's moved, watched transforms
    struct RayItem {
        const btDbvtNode* node;
        btScalar t;
    };
    std::vector<RayItem> rayStack;  // scratch: boxes a nearest-first ray has still to visit
    // The bodies and colliders registered on each watched transform, in the order they came: a moved
    // transform's own physics components, found without looking through all of its object's components.
    std::unordered_map<const Transform*, std::vector<Component*>> onTransform;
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

// The collider a hit on `obj` (child `index` of a compound) belongs to.
Collider* colliderOf(const btCollisionObject* obj, int index);
// Unlinks `c` from every collider it ignores (before its impl goes).
void forgetIgnored(Collider* c);
// Layer of the object a collider sits on.
int colliderLayer(const Collider* c);

}  // namespace engine
