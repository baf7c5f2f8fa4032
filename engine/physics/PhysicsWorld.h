#pragma once
// The physics world of one scene (Bullet-backed). The scene owns it; rigid bodies and colliders
// register with it when they are switched on and leave when switched off or removed.
//
// step() runs one fixed step: it reads poses that game code changed, simulates, writes dynamic bodies
// back to their transforms and delivers collision and trigger events. Queries first bring Bullet up to
// date with the transforms, so a transform moved by game code is seen in the same frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

class Scene;
class SceneObject;
class Collider;
class RigidBody;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world the static queries use: the running engine's scene, else the newest live world.
    static PhysicsWorld* current();

    void step(float dt);

    // Queries (see Physics.h).
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int mask);
    // The same, leaving out `self` and the objects below it.
    bool raycastPast(const SceneObject& self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                     float maxDistance, int mask);
    // Is anything hit within maxDistance? Stops at the first hit found.
    bool blocked(const Vec3& origin, const Vec3& direction, float maxDistance, int mask);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int mask);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int mask);
    void ignoreCollision(Collider* a, Collider* b, bool ignore);

    // Brings Bullet's poses and shapes up to date with the scene (cheap when nothing moved).
    void sync();

    // Component side.
    void addBody(RigidBody* b);
    void removeBody(RigidBody* b);
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void colliderChanged(Collider* c);

    // Every query of every world as it is asked, for tools that ask another world the same (the
    // benchmarks' plain Bullet twin). Empty (the default) costs one test per query.
    struct Query {
        enum class Kind { Nearest, Any, All, Sphere } kind;
        Vec3 from{0}, to{0};  // a ray's ends; a sphere's centre in `from`
        float radius = 0;
        int mask = 0;
    };
    static void setQueryObserver(std::function<void(const Query&)> observer);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    // Shapes, new bodies and what moved; every body's settings too when `settings`.
    void syncWith(bool settings);
    void syncBody(RigidBody* b);
    bool nearest(const Vec3& origin, const Vec3& direction, float maxDistance, int mask, bool any,
                 RaycastHit* out, const SceneObject* past = nullptr);
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
