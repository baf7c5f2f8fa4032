// The walks of rays through the broadphase's two trees of boxes.
#include "engine/physics/RayWalk.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/physics/Broadphase.h"
#include "engine/physics/SlabRay.h"

namespace engine {
namespace {

// Boxes are read as Bullet keeps them: four floats a corner.
static_assert(std::is_same_v<btScalar, float>);

// Where a ray enters boxes, as a fraction of the ray (above 1 when it misses), set up once per ray and worked
// out on the three axes side by side (SlabRay). A ray whose inverse direction or start is not finite takes
// the plain test, which stops at the first axis that shows a miss.
class RaySlabs {
  public:
    RaySlabs(const btVector3& from, const btVector3& to)
        : from_(from), inv_(inverse(to - from)), slabs_(&from_[0], &inv_[0]) {
        for (int k = 0; k < 3; ++k) plain_ = plain_ || !std::isfinite(inv_[k]) || !std::isfinite(from[k]);
    }
    btScalar entry(const btDbvtVolume& v) const {
        return plain_ ? plainEntry(v) : slabs_.entry(&v.Mins()[0], &v.Maxs()[0]);
    }

    // The entries of two boxes at once (the two children of a box).
    void entries(const btDbvtVolume& v, const btDbvtVolume& w, btScalar& tv, btScalar& tw) const {
        if (plain_) {
            tv = plainEntry(v);
            tw = plainEntry(w);
            return;
        }
        slabs_.entries(&v.Mins()[0], &v.Maxs()[0], &w.Mins()[0], &w.Maxs()[0], tv, tw);
    }

  private:
    static btVector3 inverse(const btVector3& d) {
        btVector3 inv;
        for (int k = 0; k < 3; ++k) inv[k] = d[k] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[k];
        return inv;
    }
    btScalar plainEntry(const btDbvtVolume& v) const {
        btScalar t0 = 0, t1 = 1;
        for (int k = 0; k < 3; ++k) {
            btScalar a = (v.Mins()[k] - from_[k]) * inv_[k];
            btScalar b = (v.Maxs()[k] - from_[k]) * inv_[k];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return 2;
        }
        return t0;
    }
    btVector3 from_, inv_;
    SlabRay slabs_;
    bool plain_ = false;
};

// A ray set up as Bullet's own ray test sets it up (unit direction, its inverse and signs, the reach), for
// Bullet's box test on the numbers that test works out.
struct BulletRay {
    btVector3 from, inv;
    unsigned signs[3];
    btScalar reach;
    BulletRay(const btVector3& f, const btVector3& to) : from(f) {
        btVector3 dir = to - f;
        dir.normalize();
        for (int k = 0; k < 3; ++k)
            inv[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
        for (int k = 0; k < 3; ++k) signs[k] = inv[k] < btScalar(0);
        reach = dir.dot(to - f);
    }
    bool meets(const btDbvtVolume& box) const {
        const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
        btScalar enter = 1;
        return btRayAabb2(from, inv, signs, bounds, enter, 0, reach);
    }
};

// Does a ray miss the whole of a compound shape, by the test Bullet's own ray test makes on the box of the
// shape's tree of children (on the ray in the shape's frame, worked out as Bullet does)? Bullet then tests
// no child, so neither need we: a probe that passes beside a body costs no set-up of Bullet's test.
bool missesCompound(const btCompoundShape& shape, const btTransform& pose, const btTransform& fromT,
                    const btTransform& toT) {
    const btDbvt* tree = shape.getDynamicAabbTree();
    if (!tree) return false;  // Bullet tests every child
    if (!tree->m_root) return true;
    // The origins btTransform::inverseTimes works out, without its turned bases.
    const BulletRay ray((fromT.getOrigin() - pose.getOrigin()) * pose.getBasis(),
                        (toT.getOrigin() - pose.getOrigin()) * pose.getBasis());
    return !ray.meets(tree->m_root->volume);
}

}  // namespace

// A ray through the broadphase's two trees, nearer boxes first, skipping every box that starts beyond the
// nearest hit found so far. (Bullet's own ray test visits every box along the whole ray, so a line of sight
// across a crowded field costs as much as the field is dense, even when the first box blocks it.) The walk
// goes straight on into the nearer child of each box and keeps the farther one for later.
void rayTestNearestFirst(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to, NearestRayHit& cb,
                         std::vector<PhysicsWorld::Impl::RayItem>& stack) {
    const RaySlabs slabs(from, to);
    stack.clear();
    for (const btDbvt& tree : boxTrees(bp))
        if (tree.m_root)
            if (const btScalar t = slabs.entry(tree.m_root->volume); t <= 1)
                stack.push_back({tree.m_root, t});
    if (stack.size() == 2 && stack[0].t < stack[1].t) std::swap(stack[0], stack[1]);
    const btTransform fromT = unturned(from), toT = unturned(to);
    while (!stack.empty()) {
        const PhysicsWorld::Impl::RayItem it = stack.back();
        stack.pop_back();
        if (it.t >= cb.m_closestHitFraction) continue;
        const btDbvtNode* node = it.node;
        while (node->isinternal()) {
            const btDbvtNode* a = node->childs[0];
            const btDbvtNode* b = node->childs[1];
            btScalar ta, tb;
            slabs.entries(a->volume, b->volume, ta, tb);
            if (ta > tb) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            if (tb < cb.m_closestHitFraction) stack.push_back({b, tb});
            node = ta < cb.m_closestHitFraction ? a : nullptr;
            if (!node) break;
        }
        if (!node) continue;
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!obj || !cb.needsCollision(proxy)) continue;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->isCompound() &&
            missesCompound(*static_cast<const btCompoundShape*>(shape), obj->getWorldTransform(), fromT, toT))
            continue;
        btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, obj->getWorldTransform(), cb);
    }
}

// Every box of the broadphase's two trees that a ray meets, as Bullet's own ray test finds them (its box
// test, on the numbers it works out), without the set-up that test pays on every call; each object whose box
// is met and that the callback wants is tested in the narrow phase.
void rayTestEvery(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb, std::vector<PhysicsWorld::Impl::RayItem>& stack) {
    const BulletRay ray(from, to);
    const btScalar reach = ray.reach;
    const btTransform fromT = unturned(from), toT = unturned(to);
    // A box apart from the path's own box (grown by far more than the ray test's rounding) is one the ray
    // test turns down too, and so are all the boxes inside it. A box inside another passes the ray test only
    // if that one does, so only the leaves need it: the inner boxes take the cheaper box test alone, and
    // the same leaves are met, in the same order, as when every box on the way takes the ray test.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    btVector3 size = lo.absolute();
    size.setMax(hi.absolute());
    const btScalar margin = btScalar(1e-3) + btScalar(1e-5) * (size.x() + size.y() + size.z() + reach);
    const btDbvtVolume path =
        btDbvtVolume::FromMM(lo - btVector3(margin, margin, margin), hi + btVector3(margin, margin, margin));
    for (const btDbvt& tree : boxTrees(bp)) {
        if (!tree.m_root || !Intersect(tree.m_root->volume, path)) continue;
        stack.clear();
        stack.push_back({tree.m_root, 0});
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back().node;
            stack.pop_back();
            // Down to a leaf, the second child first; the first one waits on the stack when both are met.
            while (node && node->isinternal()) {
                const btDbvtNode* first = node->childs[0];
                const btDbvtNode* second = node->childs[1];
                const bool meetsFirst = Intersect(first->volume, path);
                if (Intersect(second->volume, path)) {
                    if (meetsFirst) stack.push_back({first, 0});
                    node = second;
                } else {
                    node = meetsFirst ? first : nullptr;
                }
            }
            if (!node) continue;
            if (!ray.meets(node->volume)) continue;
            auto* obj =
                static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
            if (cb.m_closestHitFraction == btScalar(0) || !cb.needsCollision(obj->getBroadphaseHandle()))
                continue;
            btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(),
                                            obj->getWorldTransform(), cb);
        }
    }
}

}  // namespace engine
