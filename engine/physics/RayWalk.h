#pragma once
// Rays through the broadphase's trees, and the callbacks that take their hits: the nearest hit (or whether
// there is any), and every hit, one per collider.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletInternal.h"

namespace engine {

// The hit on collider `c` that Bullet reported for the ray from `from` to `to`, `distance` along it.
inline RaycastHit rayHit(Collider* c, const btCollisionWorld::LocalRayResult& r, const btVector3& from,
                         const btVector3& to, float distance) {
    RaycastHit h;
    h.distance = distance;
    h.point = fromBt(from.lerp(to, r.m_hitFraction));
    h.normal = fromBt(r.m_hitNormalLocal);  // world normal for every shape we make
    h.collider = c;
    h.rigidbody = bodyOf(c);
    h.object = &c->object();
    h.transform = &c->object().transform();
    return h;
}

// Collects every hit along a ray, one per collider (the nearest), skipping triggers and masked layers.
struct AllRayHits : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    int layerMask;
    bool includeTriggers;
    // Objects skipped before any narrow-phase work (a fast body's sweep skips what it can never touch).
    std::function<bool(const btCollisionObject*)> skip;
    std::map<Collider*, RaycastHit> hits;
    AllRayHits(const btVector3& f, const btVector3& t, int mask, bool triggers)
        : from(f), to(t), layerMask(mask), includeTriggers(triggers) {
        m_collisionFilterGroup = kGroupQuery | kGroupDefault;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!includeTriggers && (proxy->m_collisionFilterGroup & kGroupTrigger)) return false;
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        return !skip || !skip(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, index);
        if (!c) return m_closestHitFraction;
        if (!includeTriggers && c->isTrigger) return m_closestHitFraction;
        if (!(layerMask & (1 << (colliderLayer(c) & 31)))) return m_closestHitFraction;
        const float length = (to - from).length();
        const float d = float(r.m_hitFraction) * length;
        auto it = hits.find(c);
        if (it != hits.end() && it->second.distance <= d) return m_closestHitFraction;
        hits[c] = rayHit(c, r, from, to, d);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// The nearest hit along a ray that passes the filters. Each accepted hit shortens the ray, so Bullet skips
// whatever lies beyond it; `anyHit` stops at the first accepted hit (is anything in the way?).
struct NearestRayHit final : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    int layerMask;
    bool anyHit;
    const SceneObject* past = nullptr;  // it and the objects below it are left out
    RaycastHit hit;
    NearestRayHit(const btVector3& f, const btVector3& t, int mask, bool any)
        : from(f), to(t), layerMask(mask), anyHit(any) {
        m_collisionFilterGroup = kGroupQuery | kGroupDefault;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    bool wanted(const Collider* c) const {
        return !c->isTrigger && (layerMask & (1 << (colliderLayer(c) & 31))) &&
               !(past && past->isAncestorOf(c->object()));
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_collisionFilterGroup & kGroupTrigger) return false;
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        // Masked layers (and what is left out) cost no narrow-phase work.
        bool any = false;
        forEachCollider(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                        [&](Collider* c) { any = any || wanted(c); });
        return any;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, index);
        if (!c || !wanted(c)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && m_collisionObject) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = rayHit(c, r, from, to, float(r.m_hitFraction) * (to - from).length());
        if (anyHit) m_closestHitFraction = 0;  // Bullet skips every object left
        return m_closestHitFraction;
    }
};

// A pose that only moves to `p`: the identity a unit quaternion would give, without working it out.
inline btTransform unturned(const btVector3& p) {
    return btTransform(btMatrix3x3::getIdentity(), p);
}

// A ray through the broadphase's two trees, nearer boxes first, stopping at the nearest hit (see
// RayWalk.cpp).
void rayTestNearestFirst(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to, NearestRayHit& cb,
                         std::vector<PhysicsWorld::Impl::RayItem>& stack);
// Every object whose box the ray meets, as Bullet's own ray test finds them (see RayWalk.cpp).
void rayTestEvery(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb, std::vector<PhysicsWorld::Impl::RayItem>& stack);

}  // namespace engine
