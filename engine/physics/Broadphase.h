#pragma once
// What the engine does inside Bullet's broadphase, past its public calls: its two trees of boxes are read
// by the ray walks and the grid of movers, and a still collider's box is moved between them here. Written
// against Bullet 3.24 (PairCache.h pins the version).
#include <memory>
#include <span>

#include "engine/physics/BulletInternal.h"

namespace engine {

// The broadphase's two trees of boxes: the moving boxes, then the still ones.
inline std::span<const btDbvt, 2> boxTrees(const btDbvtBroadphase& bp) {
    return std::span<const btDbvt, 2>(bp.m_sets, 2);
}

// The box a proxy holds in the broadphase's trees, or null while it holds none.
inline const btDbvtVolume* treeBox(const btDbvtProxy* proxy) {
    return proxy->leaf ? &proxy->leaf->volume : nullptr;
}

// The filter of the world's pairs: layer pairs switched off and collider pairs told to ignore each other.
std::unique_ptr<btOverlapFilterCallback> makePairFilter(PhysicsWorld::Impl& world);

// A still or trigger collider's own object moved by game code: its box follows (see Broadphase.cpp).
void moveOwnObject(btDbvtBroadphase& bp, Collider::Impl& ci);

}  // namespace engine
