// Bringing Bullet up to date with the scene: rebuilt shapes, bodies' settings and places in the world, and
// the poses game code changed.
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Sweeps.h"

namespace engine {
namespace {

// In a large scene the moved transforms and what hangs on them lie scattered and out of the caches. Called
// before the sync reads moved[i]: fetches ahead in stages, each reading only what the one before fetched
// (the transform; its parent and its record; the collider; its Bullet object; the object's broadphase
// entry).
void fetchAheadOfSync(const std::vector<Transform*>& moved, std::size_t i) {
    const std::size_t n = moved.size();
    if (i + 10 < n) fetchLines(moved[i + 10], {0, 1, 2});
    if (i + 6 < n) {
        if (const Transform* p = moved[i + 6]->parent()) fetchLines(p, {0, 1, 2});
        if (const PhysicsLink* e = moved[i + 6]->physicsLink()) fetchLines(e, {0});
    }
    if (i + 4 < n)
        if (const PhysicsLink* e = moved[i + 4]->physicsLink(); e && e->ci) {
            fetchLines(e->ci, {0, 1});
            fetchLines(e->collider, {0, 1});
        }
    if (i + 2 < n)
        if (const PhysicsLink* e = moved[i + 2]->physicsLink(); e && e->ci && e->ci->object)
            fetchLines(e->ci->object.get(), {0, 1, 3});
    if (i + 1 < n)
        if (const PhysicsLink* e = moved[i + 1]->physicsLink(); e && e->ci && e->ci->object)
            if (const btBroadphaseProxy* proxy = e->ci->object->getBroadphaseHandle())
                fetchLines(proxy, {0, 1});
}

void placeOwnObject(Collider* c) {
    auto* ci = c->impl();
    const Transform& t = c->transform();
    const Vec3 p = t.transformPoint(c->center) + t.rotation() * ci->shapeOffset;
    ci->object->setWorldTransform(toBt(p, t.rotation()));
    ci->lastPos = t.position();
    ci->lastRot = t.rotation();
}

}  // namespace

// The body's mass (m, none while kinematic) and inertia into Bullet, with its kinematic flag and whether
// it may sleep; remembered so that the next sync sees no change.
void applyMass(RigidBody* b, float m, const btVector3& inertia) {
    auto* bi = b->impl();
    btRigidBody* rb = bi->rb.get();
    rb->setMassProps(m, inertia);
    rb->updateInertiaTensor();
    int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->forceActivationState(b->isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bi->mass = b->mass;
    bi->kinematic = b->isKinematic;
}

void PhysicsWorld::sync() {
    syncWith(false);
}

void PhysicsWorld::syncWith(bool settings) {
    auto& I = *impl_;
    // 1. Rebuild what changed: colliders' shapes and which body they belong to.
    if (!I.dirty.empty()) {
        std::set<Collider*, JoinOrder> dirty;
        dirty.swap(I.dirty);
        for (Collider* c : dirty) {
            auto* ci = c->impl();
            if (!ci) continue;
            dropFromBody(c);
            dropOwnObject(I, c);
            c->buildShape();
            ci->lastScale = c->transform().lossyScale();
            RigidBody* body = c->object().getComponentInParent<RigidBody>();
            if (body && !body->impl()) body = nullptr;  // switched off: the collider stands alone
            watchCollider(c, !body || c->isTrigger);
            if (body && !c->isTrigger) {
                ci->body = body;
                body->impl()->children.push_back(c);
                body->impl()->shapeDirty = true;
                I.pendingBodies.insert(body);
            } else {
                ci->object = std::make_unique<btCollisionObject>();
                ci->object->setCollisionShape(ci->shape.get());
                ci->object->setUserIndex(int(OwnerKind::Collider));
                ci->object->setUserPointer(c);
                int group = kGroupStatic, mask = btBroadphaseProxy::AllFilter ^ kGroupStatic ^ kGroupTrigger;
                if (c->isTrigger) {
                    ci->object->setCollisionFlags(ci->object->getCollisionFlags() |
                                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    group = kGroupTrigger;
                    mask = kGroupQuery;
                    ci->body = body;  // a trigger still moves with (and belongs to) its body
                } else {
                    ci->object->setCollisionFlags(ci->object->getCollisionFlags() |
                                                  btCollisionObject::CF_STATIC_OBJECT);
                }
                placeOwnObject(c);
                I.world.addCollisionObject(ci->object.get(), group, mask);
                if (c->isTrigger) I.triggerObjects.insert(c);
                // Still objects never need Bullet's per-step bounds update: they are moved (and their
                // bounds updated) only here, when game code moves them.
                ci->object->forceActivationState(ISLAND_SLEEPING);
            }
        }
    }

    // 2. Bodies: compound shapes and joining the world (every setting too, once per step).
    // Between steps a query only walks the bodies when one of them is waiting.
    if (settings) {
        I.pendingBodies.clear();
        for (RigidBody* b : I.bodies) syncBody(b);
    } else if (!I.pendingBodies.empty()) {
        std::set<RigidBody*, JoinOrder> pending;
        pending.swap(I.pendingBodies);
        for (RigidBody* b : pending)
            if (b->impl()->shapeDirty || !b->impl()->inWorld) syncBody(b);
    }

    // 3. Poses game code changed: only the watched transforms that moved (or whose parents did). Each
    // carries its own bodies and colliders; what is where it was last given to Bullet is left alone.
    scene_.takeMovedTransforms(I.moved);
    const std::size_t moved = I.moved.size();
    for (std::size_t i = 0; i < moved; ++i) {
        fetchAheadOfSync(I.moved, i);
        Transform* t = I.moved[i];
        t->queued_ = false;
        t->settle();
        for (const PhysicsLink* e = t->physicsLink(); e; e = e->next) {
            if (Collider::Impl* ci = e->ci) {
                if (!ci->object) continue;  // part of a body's shape
                const Vec3 p = t->position();
                const Quat q = t->rotation();
                if (p == ci->lastPos && q == ci->lastRot) continue;
                if (t->lossyScale() != ci->lastScale) {
                    I.dirty.insert(e->collider);
                    continue;
                }
                placeOwnObject(e->collider);
                moveOwnObject(I.broadphase, *ci);
            } else if (RigidBody::Impl* bi = e->bi) {
                const Vec3 p = t->position();
                const Quat q = t->rotation();
                if (p == bi->lastPos && q == bi->lastRot) continue;
                const btTransform tr = toBt(p, q);
                bi->rb->setWorldTransform(tr);
                bi->rb->setInterpolationWorldTransform(tr);
                if (!e->body->isKinematic) bi->rb->activate(true);
                if (bi->inWorld) I.world.updateSingleAabb(bi->rb.get());
                bi->lastPos = p;
                bi->lastRot = q;
            }
        }
    }
    if (!I.dirty.empty()) syncWith(false);  // scaled colliders rebuild now
}

void PhysicsWorld::syncBody(RigidBody* b) {
    auto& I = *impl_;
    if (b->impl()->projectile) {
        syncProjectile(b);
        return;
    }
    {
        auto* bi = b->impl();
        btRigidBody* rb = bi->rb.get();
        bool readd = false;
        if (bi->shapeDirty) {
            bi->shapeDirty = false;
            // Compound rebuilt from the current children.
            auto compound = std::make_unique<btCompoundShape>();
            const Transform& bt = b->transform();
            const Quat inv = glm::inverse(bt.rotation());
            std::vector<Collider*> kept;
            for (Collider* c : bi->children) {
                if (!c->impl() || !c->impl()->shape) continue;
                const Transform& ct = c->transform();
                const Vec3 worldCentre = ct.transformPoint(c->center);
                const Vec3 local = inv * (worldCentre - bt.position());
                const Quat lrot = inv * ct.rotation();
                c->impl()->childIndex = compound->getNumChildShapes();
                compound->addChildShape(toBt(local, lrot), c->impl()->shape.get());
                kept.push_back(c);
            }
            bi->children = kept;
            rb->setCollisionShape(compound.get());
            bi->compound = std::move(compound);
            bi->mass = -1;  // inertia follows the shape
            readd = true;
        }
        if (b->mass != bi->mass || b->isKinematic != bi->kinematic) {
            const float m = b->isKinematic ? 0.0f : std::max(b->mass, 1e-7f);
            btVector3 inertia(0, 0, 0);
            if (m > 0 && bi->compound->getNumChildShapes() > 0)
                bi->compound->calculateLocalInertia(m, inertia);
            applyMass(b, m, inertia);
            readd = true;
        }
        if (b->useGravity != bi->useGravity || readd) {
            int flags = rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
            if (!b->useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
            rb->setFlags(flags);
            rb->setGravity(b->useGravity ? toBt(worldGravity()) : btVector3(0, 0, 0));
            bi->useGravity = b->useGravity;
        }
        if (b->freezeRotation != bi->freezeRotation || readd) {
            rb->setAngularFactor(b->freezeRotation ? 0.0f : 1.0f);
            bi->freezeRotation = b->freezeRotation;
        }
        if (readd || !bi->inWorld) {
            if (bi->inWorld) I.world.removeRigidBody(rb);
            const bool hasShape = bi->compound->getNumChildShapes() > 0;
            if (hasShape) {
                const int group = b->isKinematic ? kGroupStatic | kGroupDefault : kGroupDefault;
                I.world.addRigidBody(rb, group, btBroadphaseProxy::AllFilter ^ kGroupTrigger);
            } else {
                // A body without colliders still moves: it is stepped but touches nothing.
                I.world.addRigidBody(rb, kGroupDefault, 0);
            }
            bi->inWorld = true;
            // Debris sleeps by stricter thresholds, but sooner (see settleDebris).
            rb->setSleepingThresholds(b->debris ? kDebrisRestSpeed : kRestSpeed,
                                      b->debris ? kDebrisRestSpin : kRestSpin);
            // Where the body is now (it may have moved while out of the world).
            const Transform& t = b->transform();
            const btTransform tr = toBt(t.position(), t.rotation());
            rb->setWorldTransform(tr);
            rb->setInterpolationWorldTransform(tr);
            I.world.updateSingleAabb(rb);
            bi->lastPos = t.position();
            bi->lastRot = t.rotation();
        }
    }
}

}  // namespace engine
