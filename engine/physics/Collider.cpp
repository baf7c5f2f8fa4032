/*
 * Turns collider fields and the object's world scale into Bullet shapes, ties each collider's stay
 * in the physics world to its component's life, and answers geometric questions about it. Enabling
 * hands the collider to the scene's world; disabling, destroying or deleting takes it out. While
 * it is in, impl_->world is set, and the methods test that pointer before they rely on the Bullet
 * side. Later changes reach the world through refresh. Boxes and spheres find their closest point
 * from their fields alone, while other shapes go through bounds, which syncs the world first.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletInternal.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BoxCollider, t) {
    t.field("isTrigger", &BoxCollider::isTrigger);
    t.field("center", &BoxCollider::center, {-100000, 100000});
    t.field("size", &BoxCollider::size, {0, 100000});
}
ENGINE_DEFINE_COMPONENT(SphereCollider, t) {
    t.field("isTrigger", &SphereCollider::isTrigger);
    t.field("center", &SphereCollider::center, {-100000, 100000});
    t.field("radius", &SphereCollider::radius, {0, 100000});
}
ENGINE_DEFINE_COMPONENT(CapsuleCollider, t) {
    t.field("isTrigger", &CapsuleCollider::isTrigger);
    t.field("center", &CapsuleCollider::center, {-100000, 100000});
    t.field("radius", &CapsuleCollider::radius, {0, 100000});
    t.field("height", &CapsuleCollider::height, {0, 100000});
    // 0, 1 and 2 lay the capsule along x, y and z; buildShape clamps to the same range.
    t.field("direction", &CapsuleCollider::direction, {0, 2});
}
ENGINE_DEFINE_COMPONENT(MeshCollider, t) {
    t.field("isTrigger", &MeshCollider::isTrigger);
    t.field("center", &MeshCollider::center, {-100000, 100000});
    t.field("convex", &MeshCollider::convex);
}
ENGINE_DEFINE_COMPONENT(HeightFieldCollider, t) {
    t.field("isTrigger", &HeightFieldCollider::isTrigger);
    t.field("center", &HeightFieldCollider::center, {-100000, 100000});
}

Collider::~Collider() {
    // The order matters: the world and the colliders that ignore this one still point to it, and
    // both are unlinked while impl_ exists.
    if (impl_ && impl_->world) impl_->world->removeCollider(this);
    if (impl_) forgetIgnored(this);
    delete impl_;
}

void Collider::onEnable() {
    if (scene().hasPhysics()) scene().physics().addCollider(this);
}

void Collider::onDisable() {
    if (impl_ && impl_->world) impl_->world->removeCollider(this);
}

void Collider::onDestroy() {
    if (impl_ && impl_->world) impl_->world->removeCollider(this);
}

void Collider::refresh() {
    if (impl_ && impl_->world) impl_->world->colliderChanged(this);
}

RigidBody* Collider::attachedRigidbody() const {
    // In a world the body recorded there is the answer, null for a collider with its own object;
    // outside one, the hierarchy is searched instead.
    if (impl_ && impl_->world) return impl_->body;
    return object().getComponentInParent<RigidBody>();
}

void Collider::bounds(Vec3& min, Vec3& max) const {
    if (impl_ && impl_->world) {
        // Synced before the shape is looked at, so that the box comes from the state after the
        // sync.
        impl_->world->sync();
        if (impl_->shape) {
            const Transform& t = transform();
            // The shape already contains the world scale, so the transform carries only position
            // and rotation; shapeOffset is scaled too and needs only turning.
            btTransform tr = toBt(t.transformPoint(center) + t.rotation() * impl_->shapeOffset, t.rotation());
            btVector3 a, b;
            impl_->shape->getAabb(tr, a, b);
            min = fromBt(a);
            max = fromBt(b);
            return;
        }
    }
    // Without a world or a shape the box shrinks to the collider's centre, with min equal to max.
    min = max = transform().transformPoint(center);
}

Vec3 Collider::closestPoint(const Vec3& p) const {
    // Exact for boxes and spheres; bounds for other shapes.
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
        const Vec3 half = glm::abs(box->size) * scale * 0.5f;
        const Vec3 c = t.transformPoint(center);
        // The point is taken into the box's frame, clamped and taken back: with half extents of 1,
        // local (3, 0.5, 0) gives (1, 0.5, 0). A point inside comes back as it was, up to
        // rounding.
        const Vec3 local = glm::inverse(t.rotation()) * (p - c);
        return c + t.rotation() * glm::clamp(local, -half, half);
    }
    if (auto* s = dynamic_cast<const SphereCollider*>(this)) {
        // A sphere stays round under uneven scale by taking the largest axis, as buildShape does:
        // radius 0.5 at scale (1, 2, 1) gives 1.
        const float r = std::abs(s->radius) * std::max({scale.x, scale.y, scale.z});
        const Vec3 c = t.transformPoint(center);
        const Vec3 d = p - c;
        const float len = glm::length(d);
        // A point at the very centre takes the first branch, so the division has a length above
        // zero.
        return len <= r ? p : c + d / len * r;
    }
    Vec3 lo, hi;
    bounds(lo, hi);
    return glm::clamp(p, lo, hi);
}

// Builds the Bullet shape from the fields and the object's world scale.
void Collider::buildShape() {
    auto* ci = impl_;
    // The shape goes before the triangles, because a mesh shape keeps a pointer to them.
    ci->shape.reset();
    ci->meshInner.reset();
    ci->triangles.reset();
    ci->shapeOffset = Vec3(0);
    // A negative scale counts by its size, and a zero one is raised so that no shape collapses to
    // nothing.
    const Vec3 scale = glm::max(glm::abs(transform().lossyScale()), Vec3(1e-4f));
    if (auto* box = dynamic_cast<BoxCollider*>(this)) {
        const Vec3 half = glm::max(glm::abs(box->size) * scale * 0.5f, Vec3(1e-4f));
        ci->shape = std::make_unique<btBoxShape>(toBt(half));
    } else if (auto* s = dynamic_cast<SphereCollider*>(this)) {
        ci->shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(s->radius)) *
                                                    std::max({scale.x, scale.y, scale.z}));
    } else if (auto* c = dynamic_cast<CapsuleCollider*>(this)) {
        const int axis = std::clamp(c->direction, 0, 2);
        const float along = scale[axis];
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(1e-4f, std::abs(c->radius) * across);
        // Bullet measures a capsule between the centres of its caps, so both radii come off:
        // height 2 with radius 0.5 gives 1. A height below two radii gives 0, which is a sphere.
        const float h = std::max(0.0f, std::abs(c->height) * along - 2 * r);
        if (axis == 0)
            ci->shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1)
            ci->shape = std::make_unique<btCapsuleShape>(r, h);
        else
            ci->shape = std::make_unique<btCapsuleShapeZ>(r, h);
    } else if (auto* m = dynamic_cast<MeshCollider*>(this)) {
        if (m->vertices.empty()) {
            ci->shape = std::make_unique<btBoxShape>(toBt(scale * 0.5f));
        } else if (m->convex || attachedRigidbodyForShape()) {
            // Bullet's triangle mesh shape is meant for geometry that does not move, so a mesh
            // under a rigid body becomes a hull even when convex is off.
            auto hull = std::make_unique<btConvexHullShape>();
            // The false puts off the bounds, which are then worked out once after the loop and not
            // per point.
            for (const Vec3& v : m->vertices) hull->addPoint(toBt(v * scale), false);
            hull->recalcLocalAabb();
            ci->shape = std::move(hull);
        } else {
            ci->triangles = std::make_unique<btTriangleMesh>();
            const auto& v = m->vertices;
            const auto& idx = m->indices;
            // A leftover of one or two indices is ignored, and a triangle that points past the
            // vertices is skipped.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                ci->triangles->addTriangle(toBt(v[idx[i]] * scale), toBt(v[idx[i + 1]] * scale),
                                           toBt(v[idx[i + 2]] * scale));
            }
            if (ci->triangles->getNumTriangles() == 0) {
                ci->shape = std::make_unique<btBoxShape>(toBt(scale * 0.5f));
            } else {
                // The shape refers to the triangles without owning them, so ci->triangles must
                // live as long as it does.
                ci->shape = std::make_unique<btBvhTriangleMeshShape>(ci->triangles.get(), true);
            }
        }
    } else if (auto* hf = dynamic_cast<HeightFieldCollider*>(this)) {
        const int rows = hf->rows(), cols = hf->cols();
        if (rows < 2 || cols < 2 || int(hf->heights().size()) != rows * cols) {
            ci->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        } else {
            // Bullet reads the heights through a pointer, so this copy must stay in place while
            // the shape lives. The y scale is multiplied in here, which is why the local scaling
            // below has 1 for y.
            ci->heightData.assign(hf->heights().begin(), hf->heights().end());
            for (float& h : ci->heightData) h *= scale.y;
            const auto [lo, hi] = std::minmax_element(ci->heightData.begin(), ci->heightData.end());
            float minH = *lo, maxH = *hi;
            // A flat field would have no height range at all, so it gets a thin one.
            if (maxH - minH < 1e-3f) maxH = minH + 1e-3f;
            auto shape = std::make_unique<HeightFieldShape>(cols, rows, ci->heightData.data(), 1.0f, minH,
                                                            maxH, 1, PHY_FLOAT, false);
            shape->setLocalScaling(btVector3(hf->cellSize() * scale.x, 1, hf->cellSize() * scale.z));
            shape->setUseDiamondSubdivision(false);
            // Five columns with a cell size of 2 at scale 1 span 8 units, so the x offset is 4.
            ci->shape = std::move(shape);
            // Bullet centres the field on its bounds; the game puts sample (0, 0) at the origin.
            ci->shapeOffset = Vec3(float(cols - 1) * hf->cellSize() * scale.x * 0.5f, (minH + maxH) * 0.5f,
                                   float(rows - 1) * hf->cellSize() * scale.z * 0.5f);
        }
    } else {
        ci->shape = std::make_unique<btBoxShape>(toBt(scale * 0.5f));
    }
    ci->built = true;
}

bool Collider::attachedRigidbodyForShape() const {
    return object().getComponentInParent<RigidBody>() != nullptr;
}

void HeightFieldCollider::setHeights(int rows, int cols, float cellSize, const std::vector<float>& heights) {
    // Written as !(cellSize > 0) so that NaN is refused too. Refused input leaves the previous
    // grid untouched.
    if (rows < 2 || cols < 2 || int(heights.size()) != rows * cols || !(cellSize > 0)) {
        Log::error(str("HeightFieldCollider on ", object().path(), ": ", rows, "x", cols,
                       " samples need as many heights and a positive cell size"));
        return;
    }
    rows_ = rows;
    cols_ = cols;
    cellSize_ = cellSize;
    heights_ = heights;
    // Comes last, since a rebuild reads the fields set above.
    refresh();
}

float HeightFieldCollider::heightAt(float x, float z) const {
    if (rows_ < 2 || cols_ < 2) return 0;
    // x and z are in the grid's own unscaled units from sample (0, 0); positions outside take the
    // height of the nearest edge.
    const float fx = std::clamp(x / cellSize_, 0.0f, float(cols_ - 1));
    const float fz = std::clamp(z / cellSize_, 0.0f, float(rows_ - 1));
    // Stopping at the last but one sample keeps the c0 + 1 and r0 + 1 reads inside the grid: with
    // 5 columns, fx = 4 gives c0 = 3 and tx = 1.
    const int c0 = std::min(int(fx), cols_ - 2), r0 = std::min(int(fz), rows_ - 2);
    const float tx = fx - float(c0), tz = fz - float(r0);
    // Heights are stored row by row, with columns along x and rows along z.
    auto h = [&](int r, int c) { return heights_[std::size_t(r * cols_ + c)]; };
    // Blends along x on the two neighbouring rows, then between them along z.
    const float a = h(r0, c0) + (h(r0, c0 + 1) - h(r0, c0)) * tx;
    const float b = h(r0 + 1, c0) + (h(r0 + 1, c0 + 1) - h(r0 + 1, c0)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
