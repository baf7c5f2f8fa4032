#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/Sweeps.h"

namespace engine {
namespace {

std::vector<PhysicsWorld*>& liveWorlds() {
    static auto* worlds = new std::vector<PhysicsWorld*>;
    return *worlds;
}

// Layer pairs that never touch (bit j of row i).
std::uint32_t& layerMatrixRow(int i) {
    static std::uint32_t rows[32] = {};
    return rows[i & 31];
}

// Bullet's solver adds a gyroscopic impulse to each body's torque impulse. For a body whose spin is exactly
// +0 (one that never turns: its rotation is frozen and nothing spun it) that impulse is a zero, and the spin
// the solver writes back is +0 with it or without it, so the term is switched off while the spin is +0.
void spareGyroscopicTerm(btRigidBody& rb) {
    const btVector3& w = rb.getAngularVelocity();
    const bool still = std::bit_cast<std::uint32_t>(w.x()) == 0 && std::bit_cast<std::uint32_t>(w.y()) == 0 &&
                       std::bit_cast<std::uint32_t>(w.z()) == 0;
    const int flags = rb.getFlags();
    const int wanted = still ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                             : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (wanted != flags) rb.setFlags(wanted);
}

}  // namespace

// The layers that `layer` touches (the matrix is kept symmetric: its row is its column).
std::uint32_t layersMeeting(int layer) {
    return ~layerMatrixRow(layer);
}

Vec3& worldGravity() {
    static Vec3 g(0, -9.81f, 0);
    return g;
}

Collider* colliderOf(const btCollisionObject* obj, int index) {
    if (!obj) return nullptr;
    auto kind = static_cast<OwnerKind>(obj->getUserIndex());
    if (kind == OwnerKind::Collider) return static_cast<Collider*>(obj->getUserPointer());
    if (kind == OwnerKind::Body) {
        auto* body = static_cast<RigidBody*>(obj->getUserPointer());
        auto* impl = body->impl();
        if (!impl || impl->children.empty()) return nullptr;
        if (index < 0 || index >= int(impl->children.size())) return impl->children.front();
        return impl->children[std::size_t(index)];
    }
    return nullptr;
}

int colliderLayer(const Collider* c) {
    return c->object().layer();
}

// ---------------------------------------------------------------------------------------------------
// Physics namespace

namespace Physics {

void ignoreCollision(Collider* a, Collider* b, bool ignore) {
    if (a && b && a->scene().hasPhysics()) a->scene().physics().ignoreCollision(a, b, ignore);
}
void ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error(str("ignoreLayerCollision: layer out of range (", a, ", ", b, ")"));
        return;
    }
    if (ignore) {
        layerMatrixRow(a) |= 1u << b;
        layerMatrixRow(b) |= 1u << a;
    } else {
        layerMatrixRow(a) &= ~(1u << b);
        layerMatrixRow(b) &= ~(1u << a);
    }
}
bool layerCollisionIgnored(int a, int b) {
    return (layerMatrixRow(a) >> (b & 31)) & 1u;
}
Vec3 gravity() {
    return worldGravity();
}
void setGravity(const Vec3& g) {
    worldGravity() = g;
    for (PhysicsWorld* w : liveWorlds()) {
        w->impl().world.setGravity(toBt(g));
        for (RigidBody* b : w->impl().bodies)
            if (b->impl() && b->impl()->rb && b->useGravity) b->impl()->rb->setGravity(toBt(g));
        for (RigidBody* b : w->impl().projectiles)
            if (b->useGravity) b->impl()->rb->setGravity(toBt(g));
    }
}

}  // namespace Physics

// ---------------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(worldGravity()));
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->filter = makePairFilter(*impl_);
    impl_->world.getPairCache()->setOverlapFilterCallback(impl_->filter.get());
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto& live = liveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Components still registered let go of their Bullet objects before the world goes.
    while (!impl_->colliders.empty()) removeCollider(*impl_->colliders.begin());
    while (!impl_->bodies.empty()) removeBody(*impl_->bodies.begin());
    while (!impl_->projectiles.empty()) removeBody(impl_->projectiles.back());
}

PhysicsWorld* PhysicsWorld::current() {
    if (Engine* e = Engine::current())
        if (e->hasScene() && e->scene().hasPhysics()) return &e->scene().physics();
    auto& live = liveWorlds();
    return live.empty() ? nullptr : live.back();
}

// --- stepping ---------------------------------------------------------------------------------------

namespace {

// Where each body starts the step; the bodies the step sweeps are picked out on the way.
void startStep(PhysicsWorld::Impl& I) {
    std::vector<RigidBody*>& sweepers = I.sweepers;
    sweepers.clear();
    for (RigidBody* b : I.bodies) {
        auto* bi = b->impl();
        btRigidBody* rb = bi->rb.get();
        bi->prevPos = fromBt(rb->getWorldTransform().getOrigin());
        if (b->continuousCollision && !b->isKinematic && !bi->children.empty()) sweepers.push_back(b);
        spareGyroscopicTerm(*rb);
    }
}

// Debris that has lain still for a moment asks to sleep: Bullet puts it to sleep at the next step, with
// whatever it lies against (unless something awake touches it), and wakes it as it wakes any body.
void settleDebris(btRigidBody& rb) {
    if (rb.getActivationState() == ACTIVE_TAG && rb.getDeactivationTime() >= kDebrisSettleTime)
        rb.setActivationState(WANTS_DEACTIVATION);
}

// Drag, then the new poses back to the transforms; on the way, the bodies that moved (the sweeps test paths
// against them in their own motion). Gives the longest move of the step.
float bodiesBack(PhysicsWorld::Impl& I, float dt, MoverGrid& movingBodies) {
    float maxMove = 0;
    movingBodies.reserve(I.bodies.size());
    for (RigidBody* b : I.bodies) {
        auto* bi = b->impl();
        btRigidBody* rb = bi->rb.get();
        if (b->isKinematic || !bi->inWorld) continue;
        if (b->debris) settleDebris(*rb);
        if (b->drag > 0) rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1 - b->drag * dt));
        if (b->angularDrag > 0)
            rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1 - b->angularDrag * dt));
        const btTransform& tr = rb->getWorldTransform();
        Transform& t = b->transform();
        const Vec3 p = fromBt(tr.getOrigin());
        const Quat q = glm::normalize(fromBt(tr.getRotation()));
        const float moved = glm::length(p - bi->prevPos);
        maxMove = std::max(maxMove, moved);
        if (moved > 1e-4f && !bi->children.empty())
            if (auto* proxy = static_cast<btDbvtProxy*>(rb->getBroadphaseHandle()))
                movingBodies.add(b, proxy);
        if (p != bi->lastPos) t.setPosition(p);
        if (!b->freezeRotation && q != bi->lastRot) t.setRotation(q);
        // What the transform reads back (rounded through any parent), so sync sees no move by game code.
        bi->lastPos = t.position();
        bi->lastRot = t.rotation();
    }
    return maxMove;
}

}  // namespace

// One step in the order of the frame: Bullet's poses from the scene, Bullet's own step, the poses back to
// the scene, the sweeps of fast bodies and projectiles, then what touches what and the events of it.
void PhysicsWorld::step(float dt) {
    auto& I = *impl_;
    if (dt <= 0) return;
    syncWith(true);
    startStep(I);
    I.world.stepSimulation(dt, 0, dt);
    MoverGrid movingBodies;
    const float maxMove = bodiesBack(I, dt, movingBodies);

    ContactPairs swept;
    TriggerPairs sweptTriggers;
    movingBodies.setCell(4 * maxMove + 2);
    sweepFastBodies(I, maxMove, movingBodies, swept, sweptTriggers);
    stepProjectiles(I, dt, maxMove, movingBodies, swept, sweptTriggers);
    sync();

    ContactPairs now = touchingPairs(I, std::move(swept));
    TriggerPairs overlaps = triggerOverlaps(I, std::move(sweptTriggers));
    std::vector<PairEvent> events = takePairs(I, std::move(now), std::move(overlaps));
    deliverEvents(events);
}

}  // namespace engine
