// The scene's questions to its world: rays, nearest hits and the colliders in a sphere.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/RayWalk.h"

namespace engine {

namespace Physics {

// Forwards to the world that current() picks at the moment of the call. With no live world this
// function and its siblings below answer as if nothing were there: false, or an empty list. On
// false, `hit` keeps whatever the caller had in it.
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->raycast(origin, direction, hit, maxDistance, layerMask);
}
// Only whether anything is hit: the walk stops at the first hit it finds (the nearest-first walk meets the
// same boxes in the same order until then, so the answer is the same).
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->blocked(origin, direction, maxDistance, layerMask);
}
bool raycastPast(const SceneObject& self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->raycastPast(self, origin, direction, hit, maxDistance, layerMask);
}
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}
// Turns the segment into a unit direction and a reach, so nothing beyond `end` can count. From
// (0,0,0) to (3,0,4) the length is 5 and the direction (0.6, 0, 0.8).
bool linecast(const Vec3& start, const Vec3& end, int layerMask) {
    const Vec3 d = end - start;
    const float len = glm::length(d);
    // Coinciding ends give no direction to divide out, so the answer is false even when the point
    // lies inside a collider.
    if (len <= 0) return false;
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->blocked(start, d / len, len, layerMask);
}
bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask) {
    const Vec3 d = end - start;
    const float len = glm::length(d);
    if (len <= 0) return false;
    return raycast(start, d / len, hit, len, layerMask);
}
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->overlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

}  // namespace Physics

// --- queries ----------------------------------------------------------------------------------------

namespace {

// One observer shared by all worlds, built on first use so that it doesn't depend on the order in
// which static objects are set up.
std::function<void(const PhysicsWorld::Query&)>& queryObserver() {
    static std::function<void(const PhysicsWorld::Query&)> observer;
    return observer;
}

void observe(PhysicsWorld::Query::Kind kind, const Vec3& from, const Vec3& to, float radius, int mask) {
    if (auto& o = queryObserver()) o(PhysicsWorld::Query{kind, from, to, radius, mask});
}

}  // namespace

void PhysicsWorld::setQueryObserver(std::function<void(const Query&)> observer) {
    queryObserver() = std::move(observer);
}

// Gathers one hit per collider in a map keyed by pointer, then sorts by distance, because neither
// the tree walk nor the map yields them in ray order. Hits at equal distance come in no fixed
// order.
std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int mask) {
    std::vector<RaycastHit> out;
    const float dl = glm::length(direction);
    // Written as !(maxDistance > 0) so that NaN is turned down along with zero and negative
    // reaches. Such a query returns before the sync and is not reported to the observer.
    if (dl <= 0 || !(maxDistance > 0)) return out;
    sync();
    // An infinite reach times a zero direction component would be NaN and spoil the ray's end, so
    // it becomes a million units. Finite reaches are kept, even longer ones.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vec3 dir = direction / dl;
    observe(Query::Kind::All, origin, origin + dir * reach, 0, mask);
    AllRayHits cb(toBt(origin), toBt(origin + dir * reach), mask, false);
    rayTestEvery(impl_->broadphase, cb.from, cb.to, cb, impl_->rayStack);
    for (auto& [c, h] : cb.hits) out.push_back(h);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int mask) {
    return nearest(origin, direction, maxDistance, mask, false, &hit);
}

bool PhysicsWorld::raycastPast(const SceneObject& self, const Vec3& origin, const Vec3& direction,
                               RaycastHit& hit, float maxDistance, int mask) {
    return nearest(origin, direction, maxDistance, mask, false, &hit, &self);
}

bool PhysicsWorld::blocked(const Vec3& origin, const Vec3& direction, float maxDistance, int mask) {
    return nearest(origin, direction, maxDistance, mask, true, nullptr);
}

// Shared by the three queries above. The direction's length doesn't scale the reach: (0,0,5) with
// maxDistance 10 ends 10 units away, not 50. `out` is written only on a hit and may be null.
bool PhysicsWorld::nearest(const Vec3& origin, const Vec3& direction, float maxDistance, int mask, bool any,
                           RaycastHit* out, const SceneObject* past) {
    const float dl = glm::length(direction);
    if (dl <= 0 || !(maxDistance > 0)) return false;
    sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vec3 dir = direction / dl;
    observe(any ? Query::Kind::Any : Query::Kind::Nearest, origin, origin + dir * reach, 0, mask);
    // With `any` set, the first accepted hit drops the closest fraction to 0, and the walk then
    // skips every box still on its stack.
    NearestRayHit cb(toBt(origin), toBt(origin + dir * reach), mask, any);
    // Checked per collider as well as per object, so a body holding both left-out and other
    // colliders can still be hit on the others.
    cb.past = past;
    rayTestNearestFirst(impl_->broadphase, cb.from, cb.to, cb, impl_->rayStack);
    if (!cb.hit.collider) return false;
    if (out) *out = cb.hit;
    return true;
}

// Tests a temporary sphere that is never added to the world. The observer is given the radius as
// asked, before the clamp below.
std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int mask) {
    sync();
    observe(Query::Kind::Sphere, center, center, radius, mask);
    // Zero and negative radii become 0.0001, which makes the query a near-point test. The probe
    // keeps only a pointer to this shape, so the shape is declared first and outlives it.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    ContactCollector cb(&probe, mask);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace engine
