#include "engine/physics/Sweeps.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/RayWalk.h"

namespace engine {
namespace {

// How far a body in Bullet's world moved in this step (nothing for kinematic ones).
Vec3 stepMove(const RigidBody* o) {
    if (!o || !o->impl() || o->isKinematic || !o->impl()->inWorld) return Vec3(0);
    return fromBt(o->impl()->rb->getWorldTransform().getOrigin()) - o->impl()->prevPos;
}

// One step of flight, as Bullet's step moves a body that touches nothing: the forces of the step (gravity
// among them) change the velocities, which then move it; drag after that, as for the other bodies.
void fly(RigidBody* b, float dt) {
    auto* bi = b->impl();
    btRigidBody* rb = bi->rb.get();
    bi->prevPos = fromBt(rb->getWorldTransform().getOrigin());
    if (b->isKinematic || !bi->placed || rb->getActivationState() == ISLAND_SLEEPING) return;
    rb->applyGravity();
    btVector3 w = rb->getAngularVelocity();
    btVector3 dw = rb->getTotalTorque() * rb->getInvInertiaTensorWorld() * dt;
    if (rb->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
        dw += rb->computeGyroscopicImpulseImplicit_Body(dt);
    const btVector3 v = rb->getLinearVelocity() + rb->getTotalForce() * rb->getInvMass() * dt;
    w += dw;
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    btTransform next;
    btTransformUtil::integrateTransform(rb->getWorldTransform(), v, w, dt, next);
    rb->proceedToTransform(next);
    rb->clearForces();
    // One that hardly moves for a while falls asleep, as bodies in the world do.
    rb->updateDeactivation(dt);
    if (rb->wantsSleeping()) {
        rb->setActivationState(ISLAND_SLEEPING);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    } else if (rb->getActivationState() != DISABLE_DEACTIVATION) {
        rb->setActivationState(ACTIVE_TAG);
    }
    if (b->drag > 0) rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1 - b->drag * dt));
    if (b->angularDrag > 0)
        rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1 - b->angularDrag * dt));
}

// A projectile's path through the world: the first solid thing it can meet (still colliders and bodies
// through the broadphase; bodies that moved in this step are left to the sweep in their own motion), and
// the triggers whose boxes the path crosses.
struct ProjectileSweep : btCollisionWorld::ConvexResultCallback {
    const RigidBody* self;
    const Collider* own;
    int ownLayer;
    std::vector<const btCollisionObject*>* triggers = nullptr;
    const std::vector<Collider*>* passing = nullptr;  // touched in the step before: passed through
    btVector3 shift{0, 0, 0};  // the move in this step of the body swept against in its own motion
    Collider* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    ProjectileSweep(const RigidBody* b, const Collider* c) : self(b), own(c), ownLayer(b->object().layer()) {}
    bool reachable(const Collider* c) const {
        return bodyOf(const_cast<Collider*>(c)) != self && !ignoresEachOther(c, own) &&
               !Physics::layerCollisionIgnored(colliderLayer(c), ownLayer) &&
               !(passing && std::find(passing->begin(), passing->end(), c) != passing->end());
    }
    bool holdsReachable(const btCollisionObject* o) const {
        bool any = false;
        forEachCollider(o, [&](Collider* c) { any = any || reachable(c); });
        return any;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o) return false;
        if (proxy->m_collisionFilterGroup & kGroupTrigger) {
            if (triggers && holdsReachable(o)) triggers->push_back(o);
            return false;
        }
        if (static_cast<OwnerKind>(o->getUserIndex()) == OwnerKind::Body &&
            glm::length(stepMove(static_cast<const RigidBody*>(o->getUserPointer()))) > 1e-4f)
            return false;
        return holdsReachable(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject, index);
        if (!c || c->isTrigger || !reachable(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Where the other body was when they met.
        point = r.m_hitPointLocal - shift * (1 - r.m_hitFraction);
        return m_closestHitFraction;
    }
};

struct AnyConvexHit : btCollisionWorld::ConvexResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        return m_closestHitFraction = r.m_hitFraction;
    }
};

// Does the shape placed as `probe` touch collider `want` (as near as a manifold keeps a contact)?
bool touches(btCollisionWorld& world, btCollisionObject& probe, Collider* want) {
    btCollisionObject* obj = nullptr;
    if (want->impl() && want->impl()->object)
        obj = want->impl()->object.get();
    else if (RigidBody* body = bodyOf(want); body && body->impl()->inWorld)
        obj = body->impl()->rb.get();
    if (!obj) return false;
    struct Touch : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        const Collider* want;
        bool found = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0.02f) return 0;
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other =
                firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            found = found || colliderOf(other, firstIsProbe ? i1 : i0) == want;
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.want = want;
    world.contactPairTest(&probe, obj, cb);
    return cb.found;
}

// Pose back to the transform, as for the other dynamic bodies.
void writeBack(RigidBody* b) {
    auto* bi = b->impl();
    const btTransform& tr = bi->rb->getWorldTransform();
    Transform& t = b->transform();
    const Vec3 p = fromBt(tr.getOrigin());
    const Quat q = glm::normalize(fromBt(tr.getRotation()));
    if (p != bi->lastPos) t.setPosition(p);
    if (!b->freezeRotation && q != bi->lastRot) t.setRotation(q);
    bi->lastPos = t.position();
    bi->lastRot = t.rotation();
}

}  // namespace

// A projectile's shape and settings (what syncBody does for the bodies in Bullet's world). It is swept
// as its one convex collider, or else as a sphere around all of them.
void syncProjectile(RigidBody* b) {
    auto* bi = b->impl();
    btRigidBody* rb = bi->rb.get();
    bool massDirty = false;
    if (bi->shapeDirty) {
        bi->shapeDirty = false;
        const Transform& bt = b->transform();
        const Quat inv = glm::inverse(bt.rotation());
        std::vector<Collider*> kept;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (Collider* c : bi->children) {
            if (!c->impl() || !c->impl()->shape) continue;
            const Transform& ct = c->transform();
            const btTransform local =
                toBt(inv * (ct.transformPoint(c->center) - bt.position()), inv * ct.rotation());
            btVector3 a, z;
            c->impl()->shape->getAabb(local, a, z);
            lo.setMin(a);
            hi.setMax(z);
            if (kept.empty()) bi->castLocal = local;
            c->impl()->childIndex = int(kept.size());
            kept.push_back(c);
        }
        bi->children = kept;
        bi->cast = nullptr;
        bi->bound.reset();
        if (kept.size() == 1 && kept.front()->impl()->shape->isConvex()) {
            bi->cast = static_cast<const btConvexShape*>(kept.front()->impl()->shape.get());
        } else if (!kept.empty()) {
            bi->bound = std::make_unique<btSphereShape>(std::max(btScalar(1e-4f), (hi - lo).length() / 2));
            bi->cast = bi->bound.get();
            bi->castLocal = btTransform(btQuaternion::getIdentity(), (lo + hi) / 2);
        }
        massDirty = true;
    }
    if (massDirty || b->mass != bi->mass || b->isKinematic != bi->kinematic) {
        const float m = b->isKinematic ? 0.0f : std::max(b->mass, 1e-7f);
        // Inertia of the box around the shape, as Bullet takes it for a body's compound.
        btVector3 inertia(0, 0, 0);
        if (m > 0 && bi->cast) {
            btVector3 lo, hi;
            bi->cast->getAabb(bi->castLocal, lo, hi);
            const btVector3 l = hi - lo;
            inertia = btVector3(l.y() * l.y() + l.z() * l.z(), l.x() * l.x() + l.z() * l.z(),
                                l.x() * l.x() + l.y() * l.y()) *
                      (m / 12);
        }
        applyMass(b, m, inertia);
    }
    if (b->useGravity != bi->useGravity || !bi->placed) {
        rb->setGravity(b->useGravity ? toBt(worldGravity()) : btVector3(0, 0, 0));
        bi->useGravity = b->useGravity;
    }
    if (b->freezeRotation != bi->freezeRotation || !bi->placed) {
        rb->setAngularFactor(b->freezeRotation ? 0.0f : 1.0f);
        bi->freezeRotation = b->freezeRotation;
    }
    // Its transform is not watched: a pose game code gave it (or a first one) is read here.
    const Transform& t = b->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!bi->placed || p != bi->lastPos || q != bi->lastRot) {
        const btTransform tr = toBt(p, q);
        rb->setWorldTransform(tr);
        rb->setInterpolationWorldTransform(tr);
        if (bi->placed && !b->isKinematic) rb->activate(true);
        bi->placed = true;
        bi->lastPos = p;
        bi->lastRot = q;
    }
}

// Fast bodies: the path of this step is swept so that nothing thin is passed through unseen.
void sweepFastBodies(PhysicsWorld::Impl& I, float maxMove, MoverGrid& grid, ContactPairs& swept,
                     TriggerPairs& sweptTriggers) {
    std::vector<RaycastHit> candidates;
    std::vector<RigidBody*> movers;
    for (RigidBody* b : I.sweepers) {
        auto* bi = b->impl();
        const Vec3 from = bi->prevPos, to = b->transform().position();
        const Vec3 d = to - from;
        const float len = glm::length(d);
        if (len < 1e-4f) continue;
        Collider* self = bi->children.front();
        const int ownLayer = b->object().layer();
        auto reachable = [&](Collider* c) {
            return bodyOf(c) != b && !ignoresEachOther(c, self) &&
                   !Physics::layerCollisionIgnored(c->object().layer(), ownLayer);
        };
        // Whatever holds nothing this body can meet costs no narrow-phase work.
        auto unreachable = [&](const btCollisionObject* o) {
            if (!o || o == bi->rb.get()) return true;
            bool any = false;
            forEachCollider(o, [&](Collider* c) { any = any || reachable(c); });
            return !any;
        };
        AllRayHits hits(toBt(from), toBt(to), kAllLayers, true);
        hits.skip = unreachable;
        rayTestEvery(I.broadphase, hits.from, hits.to, hits, I.rayStack);
        // Another body that moved this step is not where it ended all along: the path is tested against
        // it in its own motion (from a start shifted by its move), so a body close behind another in the
        // same lane does not hit where the other one got to.
        auto displacement = [](RigidBody* o) { return stepMove(o); };
        candidates.clear();
        for (auto& [c, h] : hits.hits)
            if (!c->isTrigger && reachable(c) && glm::length(displacement(bodyOf(c))) <= 1e-4f)
                candidates.push_back(h);
        // Bodies that may have crossed the path: whatever the broadphase holds within the swept box
        // grown by the longest move of this step.
        movers.clear();
        if (maxMove > 1e-4f) {
            btVector3 mn, mx;
            bi->rb->getAabb(mn, mx);
            mn.setMin(mn - toBt(d));
            mx.setMax(mx - toBt(d));
            const btVector3 grow(maxMove, maxMove, maxMove);
            const std::uint32_t layers = layersMeeting(ownLayer);
            grid.find(mn - grow, mx + grow, layers, movers);
            // Only those still moving (one stopped earlier in this sweep no longer is) that hold
            // something this one can meet.
            movers.erase(std::remove_if(movers.begin(), movers.end(),
                                        [&](RigidBody* o) {
                                            return glm::length(displacement(o)) <= 1e-4f ||
                                                   unreachable(o->impl()->rb.get());
                                        }),
                         movers.end());
        }
        for (RigidBody* other : movers) {
            const Vec3 relFrom = from + displacement(other);
            const float relLen = glm::length(to - relFrom);
            if (relLen < 1e-4f) continue;
            AllRayHits rel(toBt(relFrom), toBt(to), kAllLayers, false);
            btRigidBody* orb = other->impl()->rb.get();
            btCollisionWorld::rayTestSingle(unturned(rel.from), unturned(rel.to), orb,
                                            orb->getCollisionShape(), orb->getWorldTransform(), rel);
            for (auto& [c, h] : rel.hits) {
                if (c->isTrigger || !reachable(c)) continue;
                const float f = h.distance / relLen;  // when along the step they met
                RaycastHit met = h;
                met.point = from + d * f;
                met.distance = len * f;
                candidates.push_back(met);
            }
        }
        const RaycastHit* nearest = nullptr;
        for (const RaycastHit& h : candidates)
            if (!nearest || h.distance < nearest->distance) nearest = &h;
        // Triggers before the stop point were passed through.
        for (auto& [c, h] : hits.hits)
            if (c->isTrigger && reachable(c) && (!nearest || h.distance < nearest->distance))
                sweptTriggers.insert({c, self});
        if (nearest) {
            // Stop at the surface, as if the contact had been found in time.
            const Vec3 stop = nearest->point - d / len * 0.01f;
            b->transform().setPosition(stop);
            bi->rb->getWorldTransform().setOrigin(toBt(stop));
            bi->lastPos = b->transform().position();
            // Normal and velocity of the pair's first side against its second, as for manifold contacts.
            const auto key = ordered(self, nearest->collider);
            const Vec3 mine = fromBt(bi->rb->getLinearVelocity());
            const Vec3 theirs = bodyOf(nearest->collider) ? bodyOf(nearest->collider)->velocity() : Vec3(0);
            PhysicsWorld::Impl::Contact contact;
            contact.relativeVelocity = key.first == self ? mine - theirs : theirs - mine;
            contact.points.push_back(
                {nearest->point, key.first == self ? nearest->normal : -nearest->normal});
            swept[key] = contact;
        }
    }
}

// Every projectile's step, in one pass: its settings, its flight, and its path against the world. It stops
// where it first meets something (which hears of it as a contact), and the triggers on the way up to
// there report it.
void stepProjectiles(PhysicsWorld::Impl& I, float dt, float maxMove, MoverGrid& grid, ContactPairs& swept,
                     TriggerPairs& sweptTriggers) {
    std::vector<const btCollisionObject*> crossed;
    std::vector<RigidBody*> movers;
    std::vector<Collider*> passing;
    for (RigidBody* b : I.projectiles) {
        auto* bi = b->impl();
        syncProjectile(b);
        fly(b, dt);
        if (b->isKinematic || !bi->placed) continue;
        if (!bi->cast || bi->children.empty()) {
            writeBack(b);
            continue;
        }
        btRigidBody* rb = bi->rb.get();
        Collider* self = bi->children.front();
        const btTransform end = rb->getWorldTransform();
        const Vec3 from = bi->prevPos, to = fromBt(end.getOrigin());
        const Vec3 d = to - from;
        const float len = glm::length(d);
        // What it touched in the step before did not stop it (the game let it fly on): it passes through,
        // in contact for as long as it overlaps.
        passing.clear();
        for (Collider* o : self->impl()->touching)
            if (I.contacts.count(ordered(self, o))) passing.push_back(o);
        auto stillTouching = [&](const btTransform& at) {
            if (passing.empty()) return;
            btCollisionObject probe;
            probe.setCollisionShape(const_cast<btConvexShape*>(bi->cast));
            probe.setWorldTransform(at);
            for (Collider* o : passing)
                if (touches(I.world, probe, o)) swept.insert(*I.contacts.find(ordered(self, o)));
        };
        if (len < 1e-4f) {
            // Not moving: the triggers it sat in keep it.
            stillTouching(end * bi->castLocal);
            for (Collider* o : self->impl()->touching)
                if (I.triggers.count({o, self})) sweptTriggers.insert({o, self});
            writeBack(b);
            continue;
        }
        const btTransform toT = end * bi->castLocal;
        const btTransform fromT = btTransform(end.getBasis(), toBt(from)) * bi->castLocal;
        ProjectileSweep cb(b, self);
        cb.passing = &passing;
        crossed.clear();
        cb.triggers = &crossed;
        I.world.convexSweepTest(bi->cast, fromT, toT, cb);
        cb.triggers = nullptr;
        // Bodies that moved: in their own motion (from a start shifted by their move), found near the path
        // grown by the longest move of the step.
        if (maxMove > 1e-4f) {
            movers.clear();
            btVector3 mn, mx;
            bi->cast->getAabb(toT, mn, mx);
            mn.setMin(mn - toBt(d));
            mx.setMax(mx - toBt(d));
            const btVector3 grow(maxMove, maxMove, maxMove);
            const std::uint32_t layers = layersMeeting(cb.ownLayer);
            grid.find(mn - grow, mx + grow, layers, movers);
            for (RigidBody* other : movers) {
                const Vec3 move = stepMove(other);
                btRigidBody* orb = other->impl()->rb.get();
                if (glm::length(move) <= 1e-4f || !cb.holdsReachable(orb)) continue;
                btTransform relFrom = fromT;
                relFrom.setOrigin(fromT.getOrigin() + toBt(move));
                cb.shift = toBt(move);
                btCollisionWorld::objectQuerySingle(bi->cast, relFrom, toT, orb, orb->getCollisionShape(),
                                                    orb->getWorldTransform(), cb, 0);
            }
        }
        const btScalar f = cb.hit ? cb.m_closestHitFraction : btScalar(1);
        // Stop just short of the surface, as if the contact had been found in time.
        const btScalar stopAt = std::max(btScalar(0), f - btScalar(0.01f / len));
        if (cb.hit) {
            rb->getWorldTransform().setOrigin(toBt(from + d * float(stopAt)));
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        }
        stillTouching(rb->getWorldTransform() * bi->castLocal);
        // Triggers passed through before the stop, or sat in there.
        if (!crossed.empty()) {
            std::sort(crossed.begin(), crossed.end());
            crossed.erase(std::unique(crossed.begin(), crossed.end()), crossed.end());
            const btTransform stopT = rb->getWorldTransform() * bi->castLocal;
            btCollisionObject probe;
            probe.setCollisionShape(const_cast<btConvexShape*>(bi->cast));
            probe.setWorldTransform(stopT);
            for (const btCollisionObject* o : crossed) {
                Collider* t = colliderOf(o, -1);
                if (!t || !cb.reachable(t)) continue;
                AnyConvexHit through;
                btCollisionWorld::objectQuerySingle(bi->cast, fromT, stopT, const_cast<btCollisionObject*>(o),
                                                    o->getCollisionShape(), o->getWorldTransform(), through,
                                                    0);
                bool met = through.hasHit();
                if (!met) {
                    ContactCollector inside(&probe, kAllLayers);
                    I.world.contactPairTest(&probe, const_cast<btCollisionObject*>(o), inside);
                    met = !inside.found.empty();
                }
                if (met) sweptTriggers.insert({t, self});
            }
        }
        if (cb.hit) {
            const auto key = ordered(self, cb.hit);
            // From what it hit towards the projectile (against its path where the shape gave none).
            const Vec3 n = cb.normal.length2() > 1e-12f ? glm::normalize(fromBt(cb.normal)) : -d / len;
            const Vec3 mine = fromBt(rb->getLinearVelocity());
            const Vec3 theirs = bodyOf(cb.hit) ? bodyOf(cb.hit)->velocity() : Vec3(0);
            PhysicsWorld::Impl::Contact contact;
            contact.relativeVelocity = key.first == self ? mine - theirs : theirs - mine;
            contact.points.push_back({fromBt(cb.point), key.first == self ? n : -n});
            swept[key] = contact;
        }
        writeBack(b);
    }
}

}  // namespace engine
