#include "engine/physics/RayWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/Broadphase.h"

namespace engine {
namespace {

// Where a ray enters boxes, as a fraction of the ray (above 1 when it misses), set up once per ray and worked
// out on the three axes side by side. Along each axis the smaller of the fractions at a box's two sides is
// the one the plain slab test swaps into first place, so the same boxes are met at the same fractions. A ray
// whose inverse direction or start is not finite takes the plain test.
class RaySlabs {
  public:
    RaySlabs(const btVector3& from, const btVector3& to) : from_(from) {
        const btVector3 d = to - from;
        for (int k = 0; k < 3; ++k) {
            inv_[k] = d[k] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[k];
            plain_ = plain_ || !std::isfinite(inv_[k]) || !std::isfinite(from[k]);
        }
#if defined(__SSE2__)
        from4_ = _mm_setr_ps(from[0], from[1], from[2], 0);
        inv4_ = _mm_setr_ps(inv_[0], inv_[1], inv_[2], 0);
#endif
    }
    btScalar entry(const btDbvtVolume& v) const {
        if (plain_) return plainEntry(v);
#if defined(__SSE2__)
        // Of each axis's two fractions the smaller is where the ray crosses its nearer side.
        const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Mins()[0]), from4_), inv4_);
        const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Maxs()[0]), from4_), inv4_);
        const __m128 enter = _mm_min_ps(a, b), leave = _mm_max_ps(a, b);
        // The greatest entry and least exit of the x, y and z lanes, with the ray's own 0 and 1.
        __m128 t0 = _mm_max_ss(_mm_max_ss(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(3, 2, 0, 1))),
                               _mm_movehl_ps(enter, enter));
        __m128 t1 = _mm_min_ss(_mm_min_ss(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(3, 2, 0, 1))),
                               _mm_movehl_ps(leave, leave));
        t0 = _mm_max_ss(t0, _mm_setzero_ps());
        t1 = _mm_min_ss(t1, _mm_set_ss(1));
        const btScalar t = _mm_cvtss_f32(t0);
        return t > _mm_cvtss_f32(t1) ? btScalar(2) : t;
#else
        const btVector3& lo = v.Mins();
        const btVector3& hi = v.Maxs();
        btScalar t0 = 0, t1 = 1;
        for (int k = 0; k < 3; ++k) {
            const btScalar a = (lo[k] - from_[k]) * inv_[k], b = (hi[k] - from_[k]) * inv_[k];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 > t1 ? btScalar(2) : t0;
#endif
    }

    // The entries of two boxes at once (the two children of a box).
    void entries(const btDbvtVolume& v, const btDbvtVolume& w, btScalar& tv, btScalar& tw) const {
#if defined(__SSE2__)
        if (!plain_) {
            __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Mins()[0]), from4_), inv4_);
            __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Maxs()[0]), from4_), inv4_);
            const __m128 enterV = _mm_min_ps(a, b), leaveV = _mm_max_ps(a, b);
            a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&w.Mins()[0]), from4_), inv4_);
            b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&w.Maxs()[0]), from4_), inv4_);
            const __m128 enterW = _mm_min_ps(a, b), leaveW = _mm_max_ps(a, b);
            // Exits negated, so that one greatest-of serves entries and exits: lanes (entry v, entry w, -exit
            // v, -exit w) per axis, then over the axes and the ray's own 0 and 1.
            const __m128 sign = _mm_set1_ps(-0.0f);
            const __m128 enters01 = _mm_unpacklo_ps(enterV, enterW),
                         enters2 = _mm_unpackhi_ps(enterV, enterW);
            const __m128 exits01 = _mm_unpacklo_ps(_mm_xor_ps(leaveV, sign), _mm_xor_ps(leaveW, sign));
            const __m128 exits2 = _mm_unpackhi_ps(_mm_xor_ps(leaveV, sign), _mm_xor_ps(leaveW, sign));
            const __m128 x = _mm_movelh_ps(enters01, exits01), y = _mm_movehl_ps(exits01, enters01);
            const __m128 z = _mm_movelh_ps(enters2, exits2);
            const __m128 m = _mm_max_ps(_mm_max_ps(x, y), _mm_max_ps(z, _mm_setr_ps(0, 0, -1, -1)));
            const __m128 exits = _mm_xor_ps(_mm_movehl_ps(m, m), sign);
            const __m128 missed = _mm_cmpgt_ps(m, exits);
            const __m128 t = _mm_or_ps(_mm_and_ps(missed, _mm_set1_ps(2)), _mm_andnot_ps(missed, m));
            tv = _mm_cvtss_f32(t);
            tw = _mm_cvtss_f32(_mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)));
            return;
        }
#endif
        tv = entry(v);
        tw = entry(w);
    }

  private:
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
    bool plain_ = false;
#if defined(__SSE2__)
    __m128 from4_, inv4_;
#endif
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
