#include "engine/physics/CornerContacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

#include "engine/physics/BulletInternal.h"

namespace engine {

bool HeightFieldShape::locate(const btVector3& p, Triangle& out) const {
    if (m_upAxis != 1 || m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision) return false;
    // Grid coordinates (sample (0, 0) at the field's lowest x and z).
    const btScalar gx = p.x() / m_localScaling.x() + m_width * btScalar(0.5);
    const btScalar gz = p.z() / m_localScaling.z() + m_length * btScalar(0.5);
    if (!(gx >= 0 && gz >= 0 && gx < m_width && gz < m_length)) return false;
    out.x = static_cast<int>(gx);
    out.z = static_cast<int>(gz);
    out.far = (gx - btScalar(out.x)) + (gz - btScalar(out.z)) > 1;
    return true;
}

void HeightFieldShape::complete(Triangle& t) const {
    // Each cell is split from (x + 1, z) to (x, z + 1), as Bullet splits it.
    btVector3 a, b, c;
    getVertex(t.x + 1, t.z, a);
    getVertex(t.x, t.z + 1, b);
    getVertex(t.far ? t.x + 1 : t.x, t.far ? t.z + 1 : t.z, c);
    btVector3 n = (b - a).cross(c - a);
    const btScalar len = n.length();
    n = len > 0 ? n / len : btVector3(0, 1, 0);
    if (n.y() < 0) n = -n;
    t.point = a;
    t.normal = n;
}

bool HeightFieldShape::inside(const btVector3& p, const Triangle& t, btScalar margin) const {
    const btScalar u = p.x() / m_localScaling.x() + m_width * btScalar(0.5) - btScalar(t.x);
    const btScalar v = p.z() / m_localScaling.z() + m_length * btScalar(0.5) - btScalar(t.z);
    const btScalar su = margin / m_localScaling.x(), sv = margin / m_localScaling.z();
    // The diagonal's distance in grid units, for a cell of sides sx and sz: margin * |(sx, sz)| / (sx * sz).
    const btScalar sd =
        margin * btSqrt(m_localScaling.x() * m_localScaling.x() + m_localScaling.z() * m_localScaling.z()) /
        (m_localScaling.x() * m_localScaling.z());
    if (t.far) return u <= 1 - su && v <= 1 - sv && u + v >= 1 + sd;
    return u >= su && v >= sv && u + v <= 1 - sd;
}

namespace {

// Corners nearer to the plane's level than this (units) are taken as lying along it.
constexpr btScalar kTie = btScalar(1e-3);

// Can the corner test stand for Bullet's own between this body and a height field?
bool meetsGroundByCorners(const btCollisionObjectWrapper* body, const btCollisionObjectWrapper* ground) {
    const btCollisionObject* o = body->getCollisionObject();
    if (static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::Body) return false;
    const auto* rb = static_cast<const RigidBody*>(o->getUserPointer());
    if (!rb || !rb->debris || body->getCollisionShape() != o->getCollisionShape()) return false;
    if (!dynamic_cast<const HeightFieldShape*>(ground->getCollisionShape())) return false;
    const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    return compound->getNumChildShapes() == 1 &&
           compound->getChildShape(0)->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

// A body of one box against a height field. Bullet would take the compound's one child to its test of a
// convex shape against the field's triangles: every triangle near the box gets a closest-point test (GJK, and
// EPA once they overlap), which adds that nearest point to the pair's manifold. When the box stands well
// inside one triangle, only that triangle is near enough to give a point, and its nearest point is the box's
// corner deepest below (or, for a box whose centre has gone below it, highest above) its plane: the corner
// test gives that point straight away. Elsewhere (a box over an edge of the grid) Bullet's own test runs, on
// the same manifold, so that the two take turns as the box moves.
class CornerAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    CornerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                    const btCollisionObjectWrapper* w1, bool groundFirst)
        : btActivatingCollisionAlgorithm(ci, w0, w1),
          triangles_(ci.m_dispatcher1, w0, w1, groundFirst),
          groundFirst_(groundFirst) {}

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCollisionObjectWrapper* bodyWrap = groundFirst_ ? w1 : w0;
        const btCollisionObjectWrapper* groundWrap = groundFirst_ ? w0 : w1;
        btPersistentManifold* manifold = triangles_.m_manifoldPtr;
        const auto* compound = static_cast<const btCompoundShape*>(bodyWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(0));
        const auto* field = static_cast<const HeightFieldShape*>(groundWrap->getCollisionShape());
        // As Bullet's compound test: last step's points brought up to date, then the child tested only while
        // its box meets the field's.
        if (manifold->getNumContacts()) {
            out->setPersistentManifold(manifold);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
        const btTransform& childLocal = compound->getChildTransform(0);
        const btTransform childTr = bodyWrap->getWorldTransform() * childLocal;
        btVector3 min0, max0, min1, max1;
        box->getAabb(childTr, min0, max0);
        field->getAabb(groundWrap->getWorldTransform(), min1, max1);
        if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) {
            m_dispatcher->clearManifold(manifold);
            return;
        }
        btCollisionObjectWrapper childWrap(bodyWrap, box, bodyWrap->getCollisionObject(), childTr, childLocal,
                                           -1, 0);
        const bool bodyIsA = out->getBody0Internal() == bodyWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept = bodyIsA ? out->getBody0Wrap() : out->getBody1Wrap();
        if (bodyIsA) {
            out->setBody0Wrap(&childWrap);
            out->setShapeIdentifiersA(-1, 0);
        } else {
            out->setBody1Wrap(&childWrap);
            out->setShapeIdentifiersB(-1, 0);
        }
        out->setPersistentManifold(manifold);
        if (!byCorners(*box, childTr, *field, *groundWrap, *out, bodyIsA)) {
            triangles_.setTimeStepAndCounters(field->getMargin(), info, &childWrap, groundWrap, out);
            manifold->setBodies(bodyWrap->getCollisionObject(), groundWrap->getCollisionObject());
            field->processAllTriangles(&triangles_, triangles_.getAabbMin(), triangles_.getAabbMax());
            triangles_.clearWrapperData();
        }
        out->refreshContactPoints();
        if (bodyIsA)
            out->setBody0Wrap(kept);
        else
            out->setBody1Wrap(kept);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (triangles_.m_manifoldPtr) manifolds.push_back(triangles_.m_manifoldPtr);
    }

  private:
    // The corner test, when the box stands well inside one triangle (false, having done nothing, otherwise).
    bool byCorners(const btBoxShape& box, const btTransform& childTr, const HeightFieldShape& field,
                   const btCollisionObjectWrapper& groundWrap, btManifoldResult& out, bool bodyIsA) const {
        const btTransform& groundTr = groundWrap.getWorldTransform();
        const btTransform boxTr = groundTr.inverseTimes(childTr);
        const btVector3 h = box.getHalfExtentsWithoutMargin();
        const btScalar margin = box.getMargin();
        const btScalar threshold = triangles_.m_manifoldPtr->getContactBreakingThreshold();
        btVector3 corners[8];
        HeightFieldShape::Triangle tri, at;
        for (int k = 0; k < 8; ++k) {
            corners[k] =
                boxTr(btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(), k & 4 ? h.z() : -h.z()));
            if (!field.locate(corners[k], k == 0 ? tri : at)) return false;
            if (k > 0 && (at.x != tri.x || at.z != tri.z || at.far != tri.far)) return false;
        }
        field.complete(tri);
        // A triangle has two sides: a box whose centre has gone below it is pushed on down.
        const btVector3 n = (boxTr.getOrigin() - tri.point).dot(tri.normal) >= 0 ? tri.normal : -tri.normal;
        // Every corner, seen from above, lies inside the triangle by more than the reach of a contact: no
        // other triangle comes within reach.
        const btScalar reach = margin + threshold + btScalar(0.01);
        int deepest = 0;
        btScalar lowest = BT_LARGE_FLOAT, next = BT_LARGE_FLOAT;
        for (int k = 0; k < 8; ++k) {
            if (!field.inside(corners[k], tri, reach)) return false;
            const btScalar above = (corners[k] - tri.point).dot(n);
            if (above < lowest) {
                next = lowest;
                lowest = above;
                deepest = k;
            } else if (above < next) {
                next = above;
            }
        }
        const btScalar depth = lowest - margin;
        // Even the nearest corner is out of reach of the plane, so of the triangle.
        if (depth > threshold) return true;
        // The nearest point is that corner's, if it stands over the triangle along the normal too. With an
        // edge or face of the box along the plane, Bullet's nearest point may be anywhere along it (its tests
        // stop within a small tolerance): its own test decides.
        if (!field.inside(corners[deepest] - n * lowest, tri, reach) || next - lowest < kTie) return false;
        if (bodyIsA)
            out.setShapeIdentifiersB(tri.x, tri.z);
        else
            out.setShapeIdentifiersA(tri.x, tri.z);
        // Normal from the ground towards the box, point on the ground.
        out.addContactPoint(groundTr.getBasis() * n, groundTr(corners[deepest] - n * lowest), depth);
        return true;
    }

    btConvexTriangleCallback triangles_;  // Bullet's test; its manifold is the pair's
    bool groundFirst_;
};

}  // namespace

struct CornerContacts::Maker : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* bullets = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        const bool groundFirst = m_swapped;
        if (!meetsGroundByCorners(groundFirst ? w1 : w0, groundFirst ? w0 : w1))
            return bullets->CreateCollisionAlgorithm(ci, w0, w1);
        // Larger than the pool's slots: from the heap (the dispatcher frees either kind).
        void* mem = btAlignedAlloc(sizeof(CornerAlgorithm), 16);
        return new (mem) CornerAlgorithm(ci, w0, w1, groundFirst);
    }
};

CornerContacts::CornerContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : bodyFirst_(std::make_unique<Maker>()), groundFirst_(std::make_unique<Maker>()) {
    bodyFirst_->bullets =
        config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE);
    groundFirst_->bullets =
        config.getCollisionAlgorithmCreateFunc(TERRAIN_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    groundFirst_->m_swapped = true;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE,
                                           bodyFirst_.get());
    dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           groundFirst_.get());
}

CornerContacts::~CornerContacts() = default;

}  // namespace engine
