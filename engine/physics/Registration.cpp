// Bodies and colliders joining and leaving the world, and pairs of colliders told to ignore each other.
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletInternal.h"

namespace engine {

// Whether a collider's transform is watched: a collider that is part of a body's shape moves with the body,
// so its own moves (and the body's, which reach it) have nothing to tell.
void watchCollider(Collider* c, bool on) {
    auto* ci = c->impl();
    if (ci->watching == on) return;
    ci->watching = on;
    c->transform().watch(on);
}

namespace {
// A body or collider joins (last) or leaves the records its transform carries.
void link(Transform& t, const PhysicsLink& record) {
    auto* l = new PhysicsLink(record);
    if (!t.physicsLink()) {
        t.setPhysicsLink(l);
        return;
    }
    PhysicsLink* last = t.physicsLink();
    while (last->next) last = last->next;
    last->next = l;
}
void unlink(Transform& t, const Component* c) {
    PhysicsLink* prev = nullptr;
    for (PhysicsLink* l = t.physicsLink(); l; prev = l, l = l->next) {
        if (l->collider != c && l->body != c) continue;
        if (prev)
            prev->next = l->next;
        else
            t.setPhysicsLink(l->next);
        delete l;
        return;
    }
}

void eraseOne(std::vector<Collider*>& v, Collider* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
// Drops the contacts (and the trigger overlaps, when asked) that `c` was part of in the last step.
void dropTouching(PhysicsWorld::Impl& I, Collider* c, bool triggersToo) {
    auto& mine = c->impl()->touching;
    std::vector<Collider*> kept;
    for (Collider* o : mine) {
        I.contacts.erase(ordered(c, o));
        bool overlap = I.triggers.count({c, o}) || I.triggers.count({o, c});
        if (triggersToo && overlap) {
            I.triggers.erase({c, o});
            I.triggers.erase({o, c});
            overlap = false;
        }
        if (overlap)
            kept.push_back(o);  // still listed as an overlap: keep the link both ways
        else if (o->impl())
            eraseOne(o->impl()->touching, c);
    }
    mine = std::move(kept);
}

}  // namespace

// `c` ignores nobody any more, and nobody it.
void forgetIgnored(Collider* c) {
    for (Collider* o : c->impl()->ignoredWith)
        if (o != c && o->impl()) eraseOne(o->impl()->ignoredWith, c);
    c->impl()->ignoredWith.clear();
}

void PhysicsWorld::addBody(RigidBody* b) {
    auto& I = *impl_;
    if (b->impl_ && b->impl_->world == this) return;
    if (b->projectile) {
        // It flies alone: a btRigidBody keeps its velocity, forces and pose but never joins Bullet's world.
        auto* bi = new RigidBody::Impl;
        b->impl_ = bi;
        bi->world = this;
        bi->seq = ++I.nextBodySeq;
        bi->projectile = true;
        bi->slot = I.projectiles.size();
        I.projectiles.push_back(b);
        btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, nullptr);
        bi->rb = std::make_unique<btRigidBody>(info);
        bi->rb->setUserIndex(int(OwnerKind::Body));
        bi->rb->setUserPointer(b);
        bi->rb->setLinearVelocity(toBt(b->pendingVelocity_));
        bi->rb->setAngularVelocity(toBt(b->pendingAngular_));
        for (Collider* c : b->object().getComponentsInChildren<Collider>(true))
            if (c->impl() && c->impl()->world == this) I.dirty.insert(c);
        I.pendingBodies.insert(b);
        return;
    }
    auto* bi = new RigidBody::Impl;
    b->impl_ = bi;
    bi->world = this;
    bi->seq = ++I.nextBodySeq;
    I.bodies.insert(b);
    b->transform().watch(true);
    link(b->transform(), {nullptr, nullptr, b, bi, nullptr});
    bi->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, bi->compound.get());
    bi->rb = std::make_unique<btRigidBody>(info);
    bi->rb->setUserIndex(int(OwnerKind::Body));
    bi->rb->setUserPointer(b);
    bi->rb->setDamping(0, 0);
    const Transform& t = b->transform();
    bi->rb->setWorldTransform(toBt(t.position(), t.rotation()));
    bi->lastPos = t.position();
    bi->lastRot = t.rotation();
    bi->rb->setLinearVelocity(toBt(b->pendingVelocity_));
    bi->rb->setAngularVelocity(toBt(b->pendingAngular_));
    // Colliders below it now move with it (the rebuild finds each one's nearest body).
    for (Collider* c : b->object().getComponentsInChildren<Collider>(true))
        if (c->impl() && c->impl()->world == this) I.dirty.insert(c);
    bi->shapeDirty = true;
    I.pendingBodies.insert(b);
}

void PhysicsWorld::removeBody(RigidBody* b) {
    if (b->impl_ && b->impl_->world == this && b->impl_->projectile) {
        // Out of the projectiles' list (the last one takes its place); its colliders stand alone again.
        auto& I = *impl_;
        RigidBody::Impl* bi = b->impl_;
        I.projectiles[bi->slot] = I.projectiles.back();
        I.projectiles[bi->slot]->impl()->slot = bi->slot;
        I.projectiles.pop_back();
        I.pendingBodies.erase(b);
        b->pendingVelocity_ = fromBt(bi->rb->getLinearVelocity());
        b->pendingAngular_ = fromBt(bi->rb->getAngularVelocity());
        for (Collider* c : bi->children) {
            if (!c->impl()) continue;
            dropTouching(I, c, /*triggersToo=*/false);
            c->impl()->body = nullptr;
            c->impl()->childIndex = -1;
            I.dirty.insert(c);
        }
        delete bi;
        b->impl_ = nullptr;
        return;
    }
    auto& I = *impl_;
    RigidBody::Impl* bi = b->impl_;
    if (!bi || bi->world != this) return;
    I.bodies.erase(b);
    I.pendingBodies.erase(b);
    b->transform().watch(false);
    unlink(b->transform(), b);
    {
        b->pendingVelocity_ = fromBt(bi->rb->getLinearVelocity());
        b->pendingAngular_ = fromBt(bi->rb->getAngularVelocity());
        if (bi->inWorld) I.world.removeRigidBody(bi->rb.get());
        // Its children's contacts go (they are static from now on, or join a body further up).
        for (Collider* c : bi->children)
            if (c->impl()) dropTouching(I, c, /*triggersToo=*/false);
        for (Collider* c : bi->children) {
            if (c->impl()) {
                c->impl()->body = nullptr;
                c->impl()->childIndex = -1;
                I.dirty.insert(c);
            }
        }
        delete bi;
        b->impl_ = nullptr;
    }
}

void PhysicsWorld::addCollider(Collider* c) {
    auto& I = *impl_;
    if (c->impl_ && c->impl_->world == this) return;
    if (!c->impl_) c->impl_ = new Collider::Impl;  // it may already know whom it ignores
    c->impl_->seq = ++I.nextSeq;
    c->impl_->world = this;
    I.colliders.insert(c);
    watchCollider(c, true);
    link(c->transform(), {c, c->impl_, nullptr, nullptr, nullptr});
    I.dirty.insert(c);
}

void dropFromBody(Collider* c) {
    RigidBody* body = c->impl()->body;
    if (!body || !body->impl()) return;
    auto& ch = body->impl()->children;
    ch.erase(std::remove(ch.begin(), ch.end(), c), ch.end());
    body->impl()->shapeDirty = true;
    body->impl()->world->impl().pendingBodies.insert(body);
    c->impl()->body = nullptr;
    c->impl()->childIndex = -1;
}
void dropOwnObject(PhysicsWorld::Impl& I, Collider* c) {
    auto* ci = c->impl();
    if (ci->object) {
        I.triggerObjects.erase(c);
        I.world.removeCollisionObject(ci->object.get());
        ci->object.reset();
    }
}

void PhysicsWorld::removeCollider(Collider* c) {
    auto& I = *impl_;
    if (!c->impl_ || c->impl_->world != this) return;
    // Sets ordered by joining read the collider's impl: out of them before it goes.
    I.dirty.erase(c);
    I.colliders.erase(c);
    watchCollider(c, false);
    unlink(c->transform(), c);
    dropTouching(I, c, /*triggersToo=*/true);
    forgetIgnored(c);
    dropFromBody(c);
    dropOwnObject(I, c);
    delete c->impl_;
    c->impl_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    if (c->impl_ && c->impl_->world == this) impl_->dirty.insert(c);
}

void PhysicsWorld::ignoreCollision(Collider* a, Collider* b, bool ignore) {
    auto& I = *impl_;
    if (!a || !b) return;
    // A collider not in the world yet keeps the pair until it joins (its impl waits for it).
    if (!a->impl_) a->impl_ = new Collider::Impl;
    if (!b->impl_) b->impl_ = new Collider::Impl;
    auto& aw = a->impl_->ignoredWith;
    auto& bw = b->impl_->ignoredWith;
    const bool known = ignoresEachOther(a, b);
    if (ignore && !known) {
        aw.push_back(b);
        if (a != b) bw.push_back(a);
    } else if (!ignore && known) {
        aw.erase(std::find(aw.begin(), aw.end(), b));
        if (a != b) bw.erase(std::find(bw.begin(), bw.end(), a));
    }
    // Existing pairs of the two are re-filtered.
    auto objectOf = [&](Collider* c) -> btCollisionObject* {
        if (c->impl() && c->impl()->object) return c->impl()->object.get();
        if (RigidBody* body = bodyOf(c)) return body->impl()->rb.get();
        return nullptr;
    };
    auto refilter = [&](btCollisionObject* o) {
        if (o && o->getBroadphaseHandle())
            I.world.getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &I.dispatcher);
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    refilter(oa);
    refilter(ob);
    // A pair the broadphase already holds (found by a query since the two were added) stays in the pair
    // cache after cleaning and would get a fresh manifold in the next step: drop it. The filter keeps it out.
    if (ignore && oa && ob && oa != ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle() &&
        I.world.getPairCache()->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
        I.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                      &I.dispatcher);
    if (ignore && I.contacts.erase(ordered(a, b))) {
        eraseOne(a->impl_->touching, b);
        eraseOne(b->impl_->touching, a);
    }
}

}  // namespace engine
