#include "engine/physics/Broadphase.h"

#include <utility>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

int objectLayer(const btCollisionObject* obj) {
    auto kind = static_cast<OwnerKind>(obj->getUserIndex());
    if (kind == OwnerKind::Collider) return colliderLayer(static_cast<Collider*>(obj->getUserPointer()));
    if (kind == OwnerKind::Body) return static_cast<RigidBody*>(obj->getUserPointer())->object().layer();
    return 0;
}

// Broadphase filter: layer pairs switched off, collider pairs told to ignore each other, and pairs that can
// move nothing: a kinematic body (a truck, a boat) against a still collider or another kinematic body, as
// Bullet's own filter keeps them apart. No rule of the game listens for such a contact (crash sensors are
// on aircraft, which are dynamic; shots are dynamic), and the solver would do nothing with it.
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
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        if (Physics::layerCollisionIgnored(objectLayer(a), objectLayer(b))) return false;
        bool ignored = false;
        forEachCollider(a, [&](Collider* x) {
            if (ignored || !x->impl() || x->impl()->ignoredWith.empty()) return;
            forEachCollider(b, [&](Collider* y) { ignored = ignored || ignoresEachOther(x, y); });
        });
        return !ignored;
    }
};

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

}  // namespace

std::unique_ptr<btOverlapFilterCallback> makePairFilter(PhysicsWorld::Impl& world) {
    return std::make_unique<PairFilter>(&world);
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

}  // namespace engine
