/*
 * Keeps, beside Bullet's own pair list, a partner list for each object that has pairs, so one
 * object's pairs can be found without walking the world. Adding and removing pairs go through the
 * base class first and change both objects' lists only when the pair count shows that something
 * happened. Cleaning and bulk removal look each partner up again to get its current position in
 * the pair array.
 */
#include "engine/physics/PairCache.h"

#include <algorithm>

namespace engine {

// The reference lasts only until the table next grows, so use it before asking for another
// object's list. A reused slot starts empty, because unlink gives back only emptied ones.
std::vector<btBroadphaseProxy*>& PairCache::partners(btBroadphaseProxy* proxy) {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    int slot = obj->getUserIndex2();
    if (slot < 0) {
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = int(table_.size());
            table_.emplace_back();
        }
        obj->setUserIndex2(slot);
    }
    return table_[std::size_t(slot)];
}

const std::vector<btBroadphaseProxy*>* PairCache::partnersOf(const btBroadphaseProxy* proxy) const {
    const int slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex2();
    return slot < 0 ? nullptr : &table_[std::size_t(slot)];
}

void PairCache::unlink(btBroadphaseProxy* proxy, const btBroadphaseProxy* partner) {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const int slot = obj->getUserIndex2();
    if (slot < 0) return;
    auto& list = table_[std::size_t(slot)];
    // Filling the gap with the last partner avoids shifting but loses the list's order, which is
    // why pairIndices sorts.
    if (auto it = std::find(list.begin(), list.end(), partner); it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
    if (list.empty()) {
        freeSlots_.push_back(slot);
        obj->setUserIndex2(-1);
    }
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Bullet also returns the pair when it already existed; only a grown count means a new one, so
    // no partner is listed twice.
    if (pair && getNumOverlappingPairs() > before) {
        partners(a).push_back(b);
        partners(b).push_back(a);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
        unlink(a, b);
        unlink(b, a);
    }
    return info;
}

std::vector<int>& PairCache::pairIndices(const btBroadphaseProxy* proxy) {
    indices_.clear();
    const auto* list = partnersOf(proxy);
    if (!list) return indices_;
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : *list)
        if (const btBroadphasePair* p = findPair(const_cast<btBroadphaseProxy*>(proxy), other))
            indices_.push_back(int(p - first));
    std::sort(indices_.begin(), indices_.end());
    return indices_;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The stock walk cleans each pair of the proxy as it meets it, first to last, and removes none.
    btBroadphasePair* pairs = getOverlappingPairArrayPtr();
    for (int i : pairIndices(proxy)) cleanOverlappingPair(pairs[i], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The stock walk goes first to last, and a removed pair's place takes the list's last pair, which the
    // walk looks at next: when that one is the proxy's too, it goes next.
    std::vector<int> at;
    // Positions are collected up front because each removal edits the partner list they come from.
    at.swap(pairIndices(proxy));
    std::size_t next = 0;
    while (next < at.size()) {
        const int i = at[next];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArrayPtr()[i];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        // With positions {2, 5, 9} of 10 pairs, removing 2 moves pair 9 there: 9 is dropped from
        // the list and 2 is visited again. Other positions stay valid.
        if (i != last && at.back() == last) {
            at.pop_back();  // it now sits at i
        } else {
            ++next;
        }
    }
    at.clear();
    indices_.swap(at);  // keeps the scratch list's room
}

}  // namespace engine
