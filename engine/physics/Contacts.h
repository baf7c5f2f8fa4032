#pragma once
// What touches what after a step: contacts from Bullet's manifolds and the engine's sweeps, overlaps of
// triggers, and the enter and exit events they make against the step before.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BulletInternal.h"

namespace engine {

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

// One enter or exit of a pair of colliders.
struct PairEvent {
    Ref<Collider> a, b;
    bool enter;
    bool trigger;
    PhysicsWorld::Impl::Contact contact;
};

// The pairs touching after the step: those the sweeps found, then those of the contact manifolds.
ContactPairs touchingPairs(PhysicsWorld::Impl& I, ContactPairs swept);
// The trigger overlaps after the step: those the sweeps found, then what each trigger object touches.
TriggerPairs triggerOverlaps(PhysicsWorld::Impl& I, TriggerPairs swept);
// The events of the step, in the order they go out, against the pairs kept from the step before; the new
// pairs are kept in their place.
std::vector<PairEvent> takePairs(PhysicsWorld::Impl& I, ContactPairs now, TriggerPairs overlaps);
// Tells the components of both sides of each event.
void deliverEvents(std::vector<PairEvent>& events);

}  // namespace engine
