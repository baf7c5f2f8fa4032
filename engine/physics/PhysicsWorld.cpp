#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletInternal.h"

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

// The layers that `layer` touches (the matrix is kept symmetric: its row is its column).
std::uint32_t layersMeeting(int layer) {
    return ~layerMatrixRow(layer);
}

Vec3& worldGravity() {
    static Vec3 g(0, -9.81f, 0);
    return g;
}

std::pair<Collider*, Collider*> ordered(Collider* a, Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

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

int objectLayer(const btCollisionObject* obj) {
    auto kind = static_cast<OwnerKind>(obj->getUserIndex());
    if (kind == OwnerKind::Collider) return colliderLayer(static_cast<Collider*>(obj->getUserPointer()));
    if (kind == OwnerKind::Body) return static_cast<RigidBody*>(obj->getUserPointer())->object().layer();
    return 0;
}

RigidBody* bodyOf(Collider* c) {
    return c && c->impl() ? c->impl()->body : nullptr;
}

// Broadphase filter: layer pairs switched off and collider pairs told to ignore each other.
struct PairFilter : btOverlapFilterCallback {
    PhysicsWorld::Impl* world;
    explicit PairFilter(PhysicsWorld::Impl* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return true;
        if (Physics::layerCollisionIgnored(objectLayer(a), objectLayer(b))) return false;
        bool ignored = false;
        forEachCollider(a, [&](Collider* x) {
            if (ignored || !x->impl() || x->impl()->ignoredWith.empty()) return;
            forEachCollider(b, [&](Collider* y) { ignored = ignored || ignoresEachOther(x, y); });
        });
        return !ignored;
    }
};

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
        RaycastHit h;
        h.distance = d;
        h.point = fromBt(from.lerp(to, r.m_hitFraction));
        h.normal = fromBt(r.m_hitNormalLocal);  // world normal for every shape we make
        h.collider = c;
        h.rigidbody = bodyOf(c);
        h.object = &c->object();
        h.transform = &c->object().transform();
        hits[c] = h;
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
        hit.distance = float(r.m_hitFraction) * (to - from).length();
        hit.point = fromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = fromBt(r.m_hitNormalLocal);  // world normal for every shape we make
        hit.collider = c;
        hit.rigidbody = bodyOf(c);
        hit.object = &c->object();
        hit.transform = &c->object().transform();
        if (anyHit) m_closestHitFraction = 0;  // Bullet skips every object left
        return m_closestHitFraction;
    }
};

// A pose that only moves to `p`: the identity a unit quaternion would give, without working it out.
btTransform unturned(const btVector3& p) {
    return btTransform(btMatrix3x3::getIdentity(), p);
}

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

// A ray through the broadphase's two trees, nearer boxes first, skipping every box that starts beyond the
// nearest hit found so far. (Bullet's own ray test visits every box along the whole ray, so a line of sight
// across a crowded field costs as much as the field is dense, even when the first box blocks it.) The walk
// goes straight on into the nearer child of each box and keeps the farther one for later.
template <class Callback, class Item>
void rayTestNearestFirst(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to, Callback& cb,
                         std::vector<Item>& stack) {
    const RaySlabs slabs(from, to);
    stack.clear();
    for (const btDbvt& tree : bp.m_sets)
        if (tree.m_root)
            if (const btScalar t = slabs.entry(tree.m_root->volume); t <= 1)
                stack.push_back({tree.m_root, t});
    if (stack.size() == 2 && stack[0].t < stack[1].t) std::swap(stack[0], stack[1]);
    const btTransform fromT = unturned(from), toT = unturned(to);
    while (!stack.empty()) {
        const Item it = stack.back();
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
template <class Item>
void rayTestEvery(btDbvtBroadphase& bp, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb, std::vector<Item>& stack) {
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
    for (const btDbvt& tree : bp.m_sets) {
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

// The bodies that moved in a step, by the layers of their colliders, in a grid of their broadphase
// boxes: a fast body's sweep looks only at movers on layers it can meet, near its path, so a crowd of
// bodies that pass through each other costs it nothing. The grid is one sorted array of (cell, mover)
// entries, filled and sorted before the first look, so that filling it allocates nothing per cell. A
// handful of movers is simply read through in a row: that gives the same answer for less than the
// grid's sort and searches cost.
class MoverGrid {
  public:
    // A body that moved, with its broadphase proxy; its box and layers are read at the first look.
    void add(RigidBody* b, const btDbvtProxy* proxy) {
        added_.push_back({b, proxy});
        read_ = filled_ = false;
    }
    // Movers with a collider on one of `layers` whose box meets [mn, mx], in the order they were added.
    void find(const btVector3& mn, const btVector3& mx, std::uint32_t layers, std::vector<RigidBody*>& out) {
        if (!read_) read();
        const btDbvtVolume query = btDbvtVolume::FromMM(mn, mx);
        layers &= present_;
        if (!layers) return;
        if (movers_.size() <= kReadThrough) {
            for (const Mover& m : movers_)
                if ((m.layers & layers) && Intersect(m.box, query)) out.push_back(m.body);
            return;
        }
        if (!filled_) fill();
        ++stamp_;
        found_.clear();
        auto consider = [&](int index) {
            if (seen_[std::size_t(index)] == stamp_) return;
            seen_[std::size_t(index)] = stamp_;
            if (Intersect(movers_[std::size_t(index)].box, query)) found_.push_back(index);
        };
        // The entries whose keys lie in [from, to).
        auto range = [&](std::uint64_t from, std::uint64_t to, auto fn) {
            auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{from, 0});
            for (; it != entries_.end() && it->key < to; ++it) fn(it->mover);
        };
        const Cell lo = cellOf(mn), hi = cellOf(mx);
        const long span = long(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        for (std::uint32_t left = layers; left; left &= left - 1) {
            const int layer = std::countr_zero(left);
            if (span > 512) {  // a huge box: every mover of the layer
                range(std::uint64_t(layer) << 58, std::uint64_t(layer + 1) << 58, consider);
            } else {
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int z = lo.z; z <= hi.z; ++z) {
                            const std::uint64_t k = key(layer, {x, y, z});
                            range(k, k + 1, consider);
                        }
            }
        }
        for (auto [layer, i] : big_)
            if (layers >> layer & 1u) consider(i);
        std::sort(found_.begin(), found_.end());
        for (int i : found_) out.push_back(movers_[std::size_t(i)].body);
    }
    void setCell(float size) { cell_ = std::max(size, 1.0f); }
    // Room for `n` movers, so that adding them grows nothing.
    void reserve(std::size_t n) { added_.reserve(n); }

  private:
    // Up to this many movers, a look reads them all.
    static constexpr std::size_t kReadThrough = 64;
    struct Cell {
        int x, y, z;
    };
    struct Mover {
        RigidBody* body;
        btDbvtVolume box;
        std::uint32_t layers;
    };
    struct Entry {
        std::uint64_t key;
        int mover;
        bool operator<(const Entry& o) const { return key != o.key ? key < o.key : mover < o.mover; }
    };
    // Every mover's box (as the broadphase holds it now) and the layers of its colliders.
    void read() {
        movers_.clear();
        movers_.reserve(added_.size());
        present_ = 0;
        for (auto [body, proxy] : added_) {
            if (!proxy->leaf) continue;
            std::uint32_t layers = 0;
            for (Collider* c : body->impl()->children) layers |= 1u << (colliderLayer(c) & 31);
            present_ |= layers;
            movers_.push_back({body, proxy->leaf->volume, layers});
        }
        read_ = true;
    }
    // The cells of every mover's box, sorted.
    void fill() {
        entries_.clear();
        big_.clear();
        seen_.assign(movers_.size(), 0);
        stamp_ = 0;
        for (std::size_t index = 0; index < movers_.size(); ++index) {
            const Mover& m = movers_[index];
            const Cell lo = cellOf(m.box.Mins()), hi = cellOf(m.box.Maxs());
            const bool big = hi.x - lo.x > 3 || hi.y - lo.y > 3 || hi.z - lo.z > 3;
            for (std::uint32_t layers = m.layers; layers; layers &= layers - 1) {
                const int layer = std::countr_zero(layers);
                if (big) {
                    big_.push_back({layer, int(index)});
                    continue;
                }
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int z = lo.z; z <= hi.z; ++z)
                            entries_.push_back({key(layer, {x, y, z}), int(index)});
            }
        }
        std::sort(entries_.begin(), entries_.end());
        filled_ = true;
    }
    Cell cellOf(const btVector3& p) const {
        // A position gone NaN (a body flung past what a float holds) goes to the far corner, away from
        // everything, rather than into an integer it cannot be.
        auto c = [&](btScalar v) {
            const float q = float(v) / cell_;
            return int(std::floor(q == q ? std::clamp(q, -1.0e6f, 1.0e6f) : 1.0e6f));
        };
        return {c(p.x()), c(p.y()), c(p.z())};
    }
    static std::uint64_t key(int layer, Cell c) {
        auto part = [](int v) { return std::uint64_t(std::uint32_t(v + (1 << 20)) & 0xFFFFFu); };
        return std::uint64_t(layer) << 58 | part(c.x) << 40 | part(c.y) << 20 | part(c.z);
    }
    float cell_ = 8;
    std::uint32_t present_ = 0;
    bool read_ = false, filled_ = false;
    std::vector<std::pair<RigidBody*, const btDbvtProxy*>> added_;
    std::vector<Entry> entries_;            // (cell, mover), sorted by cell
    std::vector<std::pair<int, int>> big_;  // (layer, mover) for boxes over many cells
    std::vector<Mover> movers_;
    std::vector<std::uint32_t> seen_;
    std::vector<int> found_;
    std::uint32_t stamp_ = 0;
};

struct ContactCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int layerMask;
    std::vector<Collider*> found;
    ContactCollector(const btCollisionObject* s, int mask) : self(s), layerMask(mask) {
        m_collisionFilterGroup = kGroupQuery | kGroupDefault;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0.01f) return 0;
        const bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = colliderOf(other, firstIsSelf ? i1 : i0);
        if (!c || !(layerMask & (1 << (colliderLayer(c) & 31)))) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// --- projectiles ------------------------------------------------------------------------------------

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

// How far a body in Bullet's world moved in this step (nothing for kinematic ones).
Vec3 stepMove(const RigidBody* o) {
    if (!o || !o->impl() || o->isKinematic || !o->impl()->inWorld) return Vec3(0);
    return fromBt(o->impl()->rb->getWorldTransform().getOrigin()) - o->impl()->prevPos;
}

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

using SweptContacts = std::map<std::pair<Collider*, Collider*>, PhysicsWorld::Impl::Contact>;
using SweptTriggers = std::set<std::pair<Collider*, Collider*>>;

// Every projectile's step, in one pass: its settings, its flight, and its path against the world. It stops
// where it first meets something (which hears of it as a contact), and the triggers on the way up to
// there report it.
void stepProjectiles(PhysicsWorld::Impl& I, float dt, float maxMove, MoverGrid& grid, SweptContacts& swept,
                     SweptTriggers& sweptTriggers) {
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

// Calls `fn` on every switched-on, awoken component of `obj` (and of `alsoObj` when different).
template <class Fn>
void deliver(SceneObject* obj, SceneObject* alsoObj, Fn fn) {
    auto visit = [&](SceneObject* o) {
        if (!o || !o->alive()) return;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.get();
            if (c && c->awoken() && c->enabled() && c->object().activeInHierarchy()) fn(*c);
        }
    };
    visit(obj);
    if (alsoObj != obj) visit(alsoObj);
}

}  // namespace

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
bool linecast(const Vec3& start, const Vec3& end, int layerMask) {
    const Vec3 d = end - start;
    const float len = glm::length(d);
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
    impl_->filter = std::make_unique<PairFilter>(impl_.get());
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

// --- registration ---------------------------------------------------------------------------------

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

// Whether a collider's transform is watched: a collider that is part of a body's shape moves with the body,
// so its own moves (and the body's, which reach it) have nothing to tell.
void watchCollider(Collider* c, bool on) {
    auto* ci = c->impl();
    if (ci->watching == on) return;
    ci->watching = on;
    c->transform().watch(on);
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

namespace {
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
}  // namespace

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

// --- building shapes --------------------------------------------------------------------------------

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

// Adds the broadphase pairs of a box found in a tree, as Bullet does for a box that moved.
struct PairAdder : btDbvt::ICollide {
    btDbvtBroadphase& bp;
    explicit PairAdder(btDbvtBroadphase& b) : bp(b) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        bp.m_paircache->addOverlappingPair(pa, pb);
        ++bp.m_newpairs;
    }
};

// Moves a box from the broadphase's tree of moving boxes to its tree of still ones, as Bullet does for a
// box that has not moved for two steps (its pairs stay as they are).
void toStillTree(btDbvtBroadphase& bp, btDbvtProxy* proxy) {
    // Out of the list of its stage, into the list of still boxes.
    btDbvtProxy*& list = bp.m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        list = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    btDbvtProxy*& still = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = still;
    if (still) still->links[0] = proxy;
    still = proxy;
    bp.m_sets[0].remove(proxy->leaf);
    proxy->leaf = bp.m_sets[1].insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
    proxy->stage = btDbvtBroadphase::STAGECOUNT;
    bp.m_needcleanup = true;
}

// Brings the broadphase box of a collider's own object (still or trigger) up to date after game code moved
// it. Bullet would take a box of its tree of still boxes out into its tree of moving ones, and back two
// steps after it stops, paying a removal and an insertion each way; a still collider that game code turns
// every frame would live in the moving tree, reinserted whenever it leaves its slightly grown box, and
// searched for pairs through both trees. Here the box goes to (or stays in) the still tree, grown by a
// margin, and is paired again only when it leaves its grown box. While its centre stays near where it was
// put in the tree (a turn in place), its leaf is refitted where it is (its ancestors' boxes follow); one
// that travels is put in the tree anew, so that no branch of the tree stretches along its path. Pairs go by
// leaf boxes, so one that stays inside its grown box has no pair to gain; a pair whose boxes no longer meet
// is dropped by the broadphase's own clean-up, as for any box.
void moveOwnObject(btDbvtBroadphase& bp, Collider::Impl& ci) {
    btCollisionObject* obj = ci.object.get();
    auto* proxy = static_cast<btDbvtProxy*>(obj->getBroadphaseHandle());
    if (!proxy) return;
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT) {
        toStillTree(bp, proxy);
        ci.stillCentre = (proxy->m_aabbMin + proxy->m_aabbMax) / 2;
    }
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    mn -= threshold;
    mx += threshold;
    proxy->m_aabbMin = mn;
    proxy->m_aabbMax = mx;
    btDbvtNode* leaf = proxy->leaf;
    btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
    if (leaf->volume.Contain(box)) return;
    // Grown by the margin Bullet gives a moving box: a wider one would leave it less often, but would pair it
    // with bodies Bullet does not pair it with, and so change the order of the contacts the solver works
    // through (and with it how a battle plays out).
    const btVector3 size = mx - mn;
    box.Expand(btVector3(0.05f, 0.05f, 0.05f));
    const btVector3 drift = ((mn + mx) / 2 - ci.stillCentre).absolute();
    if (drift.x() <= size.x() / 4 && drift.y() <= size.y() / 4 && drift.z() <= size.z() / 4) {
        leaf->volume = box;
        for (btDbvtNode* n = leaf->parent; n; n = n->parent) {
            btDbvtVolume merged;
            Merge(n->childs[0]->volume, n->childs[1]->volume, merged);
            if (!NotEqual(merged, n->volume)) break;
            n->volume = merged;
        }
    } else {
        bp.m_sets[1].update(leaf, box);
        ci.stillCentre = (mn + mx) / 2;
    }
    bp.m_needcleanup = true;
    // A box that pairs with nothing (a trigger only meets queries) needs no search.
    if (!(proxy->m_collisionFilterMask & ~kGroupQuery)) return;
    // A still collider pairs only with bodies, and the only bodies in the still tree are asleep: a sleeping
    // body touches nothing still (Bullet skips a pair of which neither side is awake), and one that wakes
    // leaves the still tree in its next step, pairing then with whatever its box meets. So the search
    // covers the tree of moving boxes only, and not the still tree that holds the whole still world.
    PairAdder adder(bp);
    bp.m_sets[0].collideTTpersistentStack(bp.m_sets[0].m_root, leaf, adder);
}

}  // namespace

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

// --- stepping ---------------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    auto& I = *impl_;
    if (dt <= 0) return;
    syncWith(true);

    // Where each body starts the step; those swept below are picked out on the way.
    std::vector<RigidBody*>& sweepers = I.sweepers;
    sweepers.clear();
    for (RigidBody* b : I.bodies) {
        auto* bi = b->impl();
        btRigidBody* rb = bi->rb.get();
        bi->prevPos = fromBt(rb->getWorldTransform().getOrigin());
        if (b->continuousCollision && !b->isKinematic && !bi->children.empty()) sweepers.push_back(b);
        spareGyroscopicTerm(*rb);
    }
    I.world.stepSimulation(dt, 0, dt);

    // Drag, then the new poses back to the transforms; on the way, the longest move of the step and the
    // bodies that moved (the sweeps below test paths against them in their own motion).
    float maxMove = 0;
    MoverGrid movingBodies;
    movingBodies.reserve(I.bodies.size());
    for (RigidBody* b : I.bodies) {
        auto* bi = b->impl();
        btRigidBody* rb = bi->rb.get();
        if (b->isKinematic || !bi->inWorld) continue;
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

    // Fast bodies: sweep the path of this step so that nothing thin is passed through unseen.
    std::map<std::pair<Collider*, Collider*>, Impl::Contact> swept;
    std::set<std::pair<Collider*, Collider*>> sweptTriggers;
    movingBodies.setCell(4 * maxMove + 2);
    std::vector<RaycastHit> candidates;
    std::vector<RigidBody*> movers;
    for (RigidBody* b : sweepers) {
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
            movingBodies.find(mn - grow, mx + grow, layers, movers);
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
            Impl::Contact contact;
            contact.relativeVelocity = key.first == self ? mine - theirs : theirs - mine;
            contact.points.push_back(
                {nearest->point, key.first == self ? nearest->normal : -nearest->normal});
            swept[key] = contact;
        }
    }
    stepProjectiles(I, dt, maxMove, movingBodies, swept, sweptTriggers);
    sync();

    // Touching pairs from the contact manifolds.
    std::map<std::pair<Collider*, Collider*>, Impl::Contact> now = std::move(swept);
    const int n = I.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = I.dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0.02f) continue;
            Collider* a = colliderOf(m->getBody0(), pt.m_index0);
            Collider* b = colliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || a->isTrigger || b->isTrigger) continue;
            auto key = ordered(a, b);
            auto& c = now[key];
            if (c.points.empty()) {
                const Vec3 va = bodyOf(a) ? bodyOf(a)->velocity() : Vec3(0);
                const Vec3 vb = bodyOf(b) ? bodyOf(b)->velocity() : Vec3(0);
                c.relativeVelocity = key.first == a ? va - vb : vb - va;
            }
            // Normal from the second collider of the key towards the first.
            Vec3 normal = fromBt(pt.m_normalWorldOnB);  // points from b towards a
            if (key.first != a) normal = -normal;
            c.points.push_back({fromBt(pt.getPositionWorldOnB()), normal});
        }
    }

    // Overlapping triggers: every trigger object tests what it touches.
    std::set<std::pair<Collider*, Collider*>> overlaps = std::move(sweptTriggers);
    for (Collider* t : I.triggerObjects) {
        auto* ti = t->impl();
        if (!t->isTrigger || !ti || !ti->object) continue;
        ContactCollector cb(ti->object.get(), kAllLayers);
        // A trigger that does not move only meets bodies: never test it against the still world
        // (a sea-wide water box against a height field is thousands of triangles a step).
        if (!bodyOf(t)) cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ kGroupStatic;
        I.world.contactTest(ti->object.get(), cb);
        for (Collider* o : cb.found) {
            if (o == t) continue;
            if (bodyOf(o) && bodyOf(o) == bodyOf(t)) continue;
            if (!bodyOf(o) && !bodyOf(t)) continue;  // two still colliders never meet
            if (o->isTrigger && overlaps.count({o, t})) continue;
            overlaps.insert({t, o});
        }
    }

    // Enter and exit events, against the previous step.
    struct Event {
        Ref<Collider> a, b;
        bool enter;
        bool trigger;
        Impl::Contact contact;
    };
    std::vector<Event> events;
    for (auto& [key, c] : now)
        if (!I.contacts.count(key)) events.push_back({key.first, key.second, true, false, c});
    for (auto& [key, c] : I.contacts)
        if (!now.count(key)) events.push_back({key.first, key.second, false, false, c});
    for (auto& key : overlaps)
        if (!I.triggers.count(key)) events.push_back({key.first, key.second, true, true, {}});
    for (auto& key : I.triggers)
        if (!overlaps.count(key)) events.push_back({key.first, key.second, false, true, {}});
    // The pairs above are keyed by address; events go out in the order the colliders joined the world
    // instead, so that a run repeats whatever the allocator did. A contact's first side is the older
    // collider (its velocity and normals turned to match); a trigger event keeps the trigger first.
    auto seqOf = [](const Ref<Collider>& r) {
        const Collider* c = r.get();
        return c && c->impl() ? c->impl()->seq : 0;
    };
    for (Event& e : events) {
        if (e.trigger || seqOf(e.a) <= seqOf(e.b)) continue;
        std::swap(e.a, e.b);
        e.contact.relativeVelocity = -e.contact.relativeVelocity;
        for (auto& p : e.contact.points) p.normal = -p.normal;
    }
    auto phase = [](const Event& e) { return (e.trigger ? 2 : 0) + (e.enter ? 0 : 1); };
    std::stable_sort(events.begin(), events.end(), [&](const Event& x, const Event& y) {
        if (phase(x) != phase(y)) return phase(x) < phase(y);
        if (seqOf(x.a) != seqOf(y.a)) return seqOf(x.a) < seqOf(y.a);
        return seqOf(x.b) < seqOf(y.b);
    });
    // Who touches whom, kept on each collider so that one leaving drops only its own pairs.
    for (auto& [key, c] : I.contacts)
        key.first->impl()->touching.clear(), key.second->impl()->touching.clear();
    for (auto& key : I.triggers) key.first->impl()->touching.clear(), key.second->impl()->touching.clear();
    I.contacts = std::move(now);
    I.triggers = std::move(overlaps);
    auto link = [](Collider* a, Collider* b) {
        a->impl()->touching.push_back(b);
        b->impl()->touching.push_back(a);
    };
    for (auto& [key, c] : I.contacts) link(key.first, key.second);
    for (auto& key : I.triggers) link(key.first, key.second);

    for (Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        SceneObject* ao = &a->object();
        SceneObject* bo = &b->object();
        RigidBody* ab = a->attachedRigidbody();
        RigidBody* bb = b->attachedRigidbody();
        if (e.trigger) {
            Ref<SceneObject> aref(ao), bref(bo);
            deliver(ao, ab ? &ab->object() : ao, [&](Component& c) {
                if (!bref) return;
                if (e.enter)
                    c.onTriggerEnter(*bref.get());
                else
                    c.onTriggerExit(*bref.get());
            });
            deliver(bo, bb ? &bb->object() : bo, [&](Component& c) {
                if (!aref) return;
                if (e.enter)
                    c.onTriggerEnter(*aref.get());
                else
                    c.onTriggerExit(*aref.get());
            });
            continue;
        }
        Collision forA{bo, b, bb, e.contact.relativeVelocity, e.contact.points};
        Collision forB{ao, a, ab, -e.contact.relativeVelocity, e.contact.points};
        for (auto& p : forB.contacts) p.normal = -p.normal;
        deliver(ao, ab ? &ab->object() : ao, [&](Component& c) {
            if (e.enter)
                c.onCollisionEnter(forA);
            else
                c.onCollisionExit(forA);
        });
        if (!e.b) continue;
        deliver(bo, bb ? &bb->object() : bo, [&](Component& c) {
            if (e.enter)
                c.onCollisionEnter(forB);
            else
                c.onCollisionExit(forB);
        });
    }
}

// --- queries ----------------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int mask) {
    std::vector<RaycastHit> out;
    const float dl = glm::length(direction);
    if (dl <= 0 || !(maxDistance > 0)) return out;
    sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vec3 dir = direction / dl;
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

bool PhysicsWorld::nearest(const Vec3& origin, const Vec3& direction, float maxDistance, int mask, bool any,
                           RaycastHit* out, const SceneObject* past) {
    const float dl = glm::length(direction);
    if (dl <= 0 || !(maxDistance > 0)) return false;
    sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vec3 dir = direction / dl;
    NearestRayHit cb(toBt(origin), toBt(origin + dir * reach), mask, any);
    cb.past = past;
    rayTestNearestFirst(impl_->broadphase, cb.from, cb.to, cb, impl_->rayStack);
    if (!cb.hit.collider) return false;
    if (out) *out = cb.hit;
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, int mask) {
    sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    ContactCollector cb(&probe, mask);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace engine
