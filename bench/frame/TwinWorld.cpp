/*
 * Mirrors the game's physics world in a plain Bullet world, so that the same objects, steps and
 * queries can be timed in Bullet alone. A pass of follow() finds or makes a twin for each game
 * object it takes in, keyed by the object's address, copies its motion over and drops the twins it
 * did not meet. step() and ask() then work on the twins only, so follow() has to come first;
 * whatever a step changes in a twin's motion is overwritten by the next pass. The twins borrow the
 * game's collision shapes, which must be alive whenever this world steps or is queried.
 */
#include "bench/frame/TwinWorld.h"

#include <vector>

#include "engine/physics/BulletInternal.h"

namespace bench {

TwinWorld::TwinWorld() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Still objects are not moved by the twin's own step: it updates the boxes of moving ones only, as a
    // Bullet user with a still level would set it.
    world_.setForceUpdateAllAabbs(false);
}

// The map owns the twins while the world holds bare pointers to them, so each is taken out before
// the members are destroyed.
TwinWorld::~TwinWorld() {
    for (auto& [game, t] : twins_) world_.removeCollisionObject(t.object.get());
}

// Returns the twin of `game`, made on first sight. The reference points into the map and holds
// until that entry is erased. `shape` comes separately because follow() hands over a projectile's
// compound itself.
TwinWorld::Twin& TwinWorld::twinOf(const btCollisionObject* game, const btCollisionShape* shape,
                                   bool projectile) {
    Twin& t = twins_[game];
    // An object freed and another made at its address since the last look is a new one.
    if (t.object &&
        (t.object->getCollisionShape() != shape ||
         (btRigidBody::upcast(t.object.get()) != nullptr) != (btRigidBody::upcast(game) != nullptr))) {
        world_.removeCollisionObject(t.object.get());
        t.object.reset();
    }
    // Mass, flags and the sweep settings are read only when a twin is made; for one that exists,
    // copyState() brings just the motion up to date.
    if (t.object) return t;
    const btRigidBody* rb = btRigidBody::upcast(game);
    if (rb) {
        // Bullet stores inverses, with 0 for a mass or axis that cannot be moved, and the
        // construction info uses 0 for the same. An inverse mass of 0.25 becomes 4, and 0 stays 0
        // instead of dividing by zero.
        const float invMass = rb->getInvMass();
        const btVector3 inv = rb->getInvInertiaDiagLocal();
        const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                inv.z() > 0 ? 1 / inv.z() : 0);
        btRigidBody::btRigidBodyConstructionInfo info(invMass > 0 ? 1 / invMass : 0, nullptr,
                                                      const_cast<btCollisionShape*>(shape), inertia);
        auto twin = std::make_unique<btRigidBody>(info);
        twin->setCollisionFlags(game->getCollisionFlags());
        twin->setGravity(rb->getGravity());
        twin->setAngularFactor(rb->getAngularFactor());
        twin->setWorldTransform(game->getWorldTransform());
        // The user pointer is untyped: it is read as a RigidBody only when the user index marks
        // the owner as one.
        const auto* owner = static_cast<engine::OwnerKind>(game->getUserIndex()) == engine::OwnerKind::Body
                                ? static_cast<const engine::RigidBody*>(game->getUserPointer())
                                : nullptr;
        if (projectile || (owner && owner->continuousCollision && !owner->isKinematic)) {
            // Bullet's own continuous collision for a fast body: a swept sphere inside its shape.
            btVector3 c;
            btScalar r = 0;
            shape->getBoundingSphere(c, r);
            // With a bounding radius of 2, a step longer than 1 is swept with a sphere of radius
            // 1.
            twin->setCcdMotionThreshold(r * 0.5f);
            twin->setCcdSweptSphereRadius(r * 0.5f);
        }
        world_.addRigidBody(twin.get());  // Bullet's default groups for dynamic, kinematic and still
        t.object = std::move(twin);
    } else {
        auto twin = std::make_unique<btCollisionObject>();
        twin->setCollisionShape(const_cast<btCollisionShape*>(shape));
        twin->setCollisionFlags(game->getCollisionFlags());
        twin->setWorldTransform(game->getWorldTransform());
        const btBroadphaseProxy* p = game->getBroadphaseHandle();
        // An object without contact response keeps the game's own filter. The others join the
        // static group, whose mask leaves out its own kind, so still objects form no pairs among
        // themselves.
        if (game->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            world_.addCollisionObject(twin.get(), p->m_collisionFilterGroup, p->m_collisionFilterMask);
        else
            world_.addCollisionObject(twin.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        t.object = std::move(twin);
    }
    return t;
}

void TwinWorld::copyState(const btCollisionObject& from, Twin& to) {
    btCollisionObject& o = *to.object;
    // Compared before the transform is overwritten below; the result decides whether the box is
    // refreshed at the end.
    const bool moved = !(o.getWorldTransform().getOrigin() == from.getWorldTransform().getOrigin()) ||
                       !(o.getWorldTransform().getBasis()[0] == from.getWorldTransform().getBasis()[0]);
    o.setWorldTransform(from.getWorldTransform());
    // The interpolation pose and velocities are set as well, or they would stay where the twin's
    // own last step left them.
    o.setInterpolationWorldTransform(from.getWorldTransform());
    if (btRigidBody* twin = btRigidBody::upcast(&o)) {
        // Not null here: twinOf() rebuilds a twin when only one of the pair is a rigid body.
        const btRigidBody* rb = btRigidBody::upcast(&from);
        twin->setLinearVelocity(rb->getLinearVelocity());
        twin->setAngularVelocity(rb->getAngularVelocity());
        twin->setInterpolationLinearVelocity(rb->getLinearVelocity());
        twin->setInterpolationAngularVelocity(rb->getAngularVelocity());
        // Forced, because setActivationState() does not leave the states that disable sleeping or
        // simulation. Copying sleep keeps the same bodies awake on both sides.
        if (twin->getActivationState() != from.getActivationState())
            twin->forceActivationState(from.getActivationState());
        twin->setDeactivationTime(from.getDeactivationTime());
    }
    // The world refreshes the boxes of active objects only, so a still object that was moved would
    // otherwise be looked for at its old place.
    if (moved && o.getBroadphaseHandle()) world_.updateSingleAabb(&o);
}

void TwinWorld::follow(engine::PhysicsWorld& game) {
    auto& I = game.impl();
    ++generation_;
    const btCollisionObjectArray& all = I.world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || p->m_collisionFilterMask == 0) continue;  // a body without colliders touches nothing
        Twin& t = twinOf(o, o->getCollisionShape(), false);
        t.seen = generation_;
        copyState(*o, t);
    }
    // Projectiles come from the game's own list and share the same map, keyed by their rigid body,
    // with the sweep asked for whatever their owner's settings.
    for (engine::RigidBody* b : I.projectiles) {
        auto* bi = b->impl();
        if (!bi || !bi->rb || !bi->placed) continue;
        const btCollisionShape* shape = bi->compound.get();
        if (!shape || bi->compound->getNumChildShapes() == 0) continue;
        Twin& t = twinOf(bi->rb.get(), shape, true);
        t.seen = generation_;
        copyState(*bi->rb, t);
    }
    // A twin last seen in pass 7 is dropped in pass 8. It leaves the world before erase() frees
    // it, and erase() gives the next entry, so only the other branch advances.
    for (auto it = twins_.begin(); it != twins_.end();) {
        if (it->second.seen != generation_) {
            world_.removeCollisionObject(it->second.object.get());
            it = twins_.erase(it);
        } else {
            ++it;
        }
    }
}

void TwinWorld::step(float dt) {
    // A substep limit of 0 means one step of exactly `dt`, with no time carried over to the next
    // call.
    world_.stepSimulation(dt, 0, dt);
}

namespace {

// Bullet's own sphere test, counting what it meets.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    int found = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Called for each contact point, so an object touched at two points counts twice.
        ++found;
        return 0;
    }
};

}  // namespace

// Repeats the queries for their cost alone: the answers are not handed back.
void TwinWorld::ask(const std::vector<engine::PhysicsWorld::Query>& queries) {
    using Kind = engine::PhysicsWorld::Query::Kind;
    for (const auto& q : queries) {
        const btVector3 from = engine::toBt(q.from), to = engine::toBt(q.to);
        if (q.kind == Kind::All) {
            btCollisionWorld::AllHitsRayResultCallback cb(from, to);
            world_.rayTest(from, to, cb);
        } else if (q.kind == Kind::Sphere) {
            // The floor keeps the sphere from having no size: a radius of 0 is tested as 0.0001.
            btSphereShape sphere(q.radius > 1e-4f ? q.radius : 1e-4f);
            // The probe is never added to the world, since contactTest() accepts an object from
            // outside it; it can therefore live on the stack for one query.
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), from));
            Overlaps cb;
            world_.contactTest(&probe, cb);
        } else {
            // Bullet's closest-hit ray (it has no first-hit-only form of its own).
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world_.rayTest(from, to, cb);
        }
    }
}

}  // namespace bench
