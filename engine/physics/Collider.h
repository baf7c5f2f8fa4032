#pragma once
// Collision shapes. A collider belongs to the nearest RigidBody on its object or a parent; without one it
// is static (or follows its transform when game code moves it). Triggers report enter/exit and do not
// push. Shapes are scaled by the object's world scale.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0};  // offset in the object's local axes

    // The body this collider moves with (null: static).
    RigidBody* attachedRigidbody() const;
    // World-space axis-aligned bounds.
    void bounds(Vec3& min, Vec3& max) const;
    // Nearest point of the collider to `p` (p itself when inside); approximate for meshes.
    Vec3 closestPoint(const Vec3& p) const;

    // Engine side.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    struct Impl;
    Impl* impl() const { return impl_; }
    // Rebuilds the shape after its size fields change at run time.
    void refresh();

    // Makes the Bullet shape from the fields (world side).
    void buildShape();

  protected:
    friend class PhysicsWorld;
    bool attachedRigidbodyForShape() const;
    Impl* impl_ = nullptr;
};

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    Vec3 size{1};
};

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0: x, 1: y, 2: z
};

// Triangle mesh. Static (no body): exact triangles; on a body: convex hull of the vertices.
// Without vertices of its own it is a unit box.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
  public:
    bool convex = false;
    std::vector<Vec3> vertices;
    std::vector<unsigned> indices;
};

// Height field: `rows` x `cols` samples, `cellSize` apart, from the object's origin towards +x (columns)
// and +z (rows); heights row-major in world units above the object. Sample (r, c) is at local
// (c * cellSize, heights[r * cols + c], r * cellSize).
class HeightFieldCollider : public Collider {
    ENGINE_COMPONENT(HeightFieldCollider)
  public:
    void setHeights(int rows, int cols, float cellSize, const std::vector<float>& heights);
    float heightAt(float localX, float localZ) const;
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }

  private:
    int rows_ = 0, cols_ = 0;
    float cellSize_ = 1;
    std::vector<float> heights_;
};

}  // namespace engine
