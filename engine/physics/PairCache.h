#pragma once
// The broadphase's list of overlapping pairs: Bullet's hashed list, except that taking out one object's
// pairs (when it leaves the world, or stops meeting another object) visits only that object's pairs. The
// stock list walks every pair of the world for it, so removing a shot from a crowd of them cost as much
// as the crowd had pairs. Each object's partners are kept in a table slot of its own, and its pairs are
// cleaned and removed in exactly the order the stock walk takes them, so that the list, the freed
// algorithms and the contact manifolds come out in the same order.
#include <btBulletCollisionCommon.h>

#include <vector>

// This list and the broadphase code beside it (Broadphase.h) lean on how Bullet's broadphase works inside:
// the order its hashed list walks pairs, its trees of moving and still boxes and their stage lists. They were
// written against Bullet 3.24; on any other version, check them against its broadphase before moving the pin
// (CMake asks for the same version).
static_assert(BT_BULLET_VERSION == 324, "the broadphase code was written against Bullet 3.24");

namespace engine {

class PairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The objects `proxy` has a pair with (for tests).
    const std::vector<btBroadphaseProxy*>* partnersOf(const btBroadphaseProxy* proxy) const;

  private:
    // Where each pair of `proxy` sits in the pair list now, smallest first.
    std::vector<int>& pairIndices(const btBroadphaseProxy* proxy);
    std::vector<btBroadphaseProxy*>& partners(btBroadphaseProxy* proxy);
    void unlink(btBroadphaseProxy* proxy, const btBroadphaseProxy* partner);

    // Indexed by an object's slot, kept in the collision object's second user index (-1, Bullet's
    // default, for none); a slot is given back when the object's last pair goes.
    std::vector<std::vector<btBroadphaseProxy*>> table_;
    std::vector<int> freeSlots_;
    std::vector<int> indices_;  // scratch
};

}  // namespace engine
