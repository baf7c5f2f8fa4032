#include "engine/physics/Contacts.h"

#include <utility>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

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

ContactPairs touchingPairs(PhysicsWorld::Impl& I, ContactPairs swept) {
    ContactPairs now = std::move(swept);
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
    return now;
}

TriggerPairs triggerOverlaps(PhysicsWorld::Impl& I, TriggerPairs swept) {
    TriggerPairs overlaps = std::move(swept);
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
    return overlaps;
}

std::vector<PairEvent> takePairs(PhysicsWorld::Impl& I, ContactPairs now, TriggerPairs overlaps) {
    std::vector<PairEvent> events;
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
    for (PairEvent& e : events) {
        if (e.trigger || seqOf(e.a) <= seqOf(e.b)) continue;
        std::swap(e.a, e.b);
        e.contact.relativeVelocity = -e.contact.relativeVelocity;
        for (auto& p : e.contact.points) p.normal = -p.normal;
    }
    auto phase = [](const PairEvent& e) { return (e.trigger ? 2 : 0) + (e.enter ? 0 : 1); };
    std::stable_sort(events.begin(), events.end(), [&](const PairEvent& x, const PairEvent& y) {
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
    return events;
}

void deliverEvents(std::vector<PairEvent>& events) {
    for (PairEvent& e : events) {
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

}  // namespace engine
