#pragma once
// Loose pieces (bodies marked `debris`, of one box) against height fields: while a box stands well inside one
// triangle of the field, its contact comes straight from its corners instead of from Bullet's general test of
// the box against every triangle near it.
//
// Bullet's test gives, for each triangle near the box, the nearest point between the two (GJK, and EPA once
// they overlap) and adds it to the pair's manifold. With the box well inside one triangle, no other triangle
// is within reach, and that nearest point is the corner of the box (shrunk by its margin) deepest below the
// triangle's plane, less the margin: the corner test gives that point, normal and depth, and nothing while no
// corner is within the contact threshold, so a piece flies as before and touches where it did. A box over an
// edge of a cell, across its diagonal, or with an edge or face along the plane (where Bullet's point may lie
// anywhere along it) goes through Bullet's own test, on the same manifold.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine {

// Bullet's height field with the grid readable, so that a point's triangle can be found directly.
class HeightFieldShape : public btHeightfieldTerrainShape {
  public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

    struct Triangle {
        btVector3 point, normal;  // a corner and the unit normal (upwards), in the shape's own frame
        int x = 0, z = 0;         // the grid cell (Bullet's part and triangle index of a contact)
        bool far = false;         // the half of the cell away from sample (x, z)
    };
    // The triangle below (or above) `p`, a point in the shape's own frame (only its cell and half are
    // set); false outside the grid or when the grid is split other than along the one diagonal it knows.
    bool locate(const btVector3& p, Triangle& out) const;
    // The corner and normal of a located triangle.
    void complete(Triangle& t) const;
    // Is `p` (in the shape's frame) over the triangle and at least `margin` from its edges, seen from above?
    bool inside(const btVector3& p, const Triangle& t, btScalar margin) const;
};

// Puts the corner test in front of Bullet's own for the pair of a compound body and a height field (in
// either order) in a dispatcher, for as long as it lives (it must outlive the dispatcher's algorithms and
// go before the dispatcher); other compounds (not debris, or with shapes other than boxes) keep the
// algorithm the configuration gives.
class CornerContacts {
  public:
    CornerContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    ~CornerContacts();
    CornerContacts(const CornerContacts&) = delete;
    CornerContacts& operator=(const CornerContacts&) = delete;

    struct Maker;

  private:
    std::unique_ptr<Maker> bodyFirst_, groundFirst_;
};

}  // namespace engine
