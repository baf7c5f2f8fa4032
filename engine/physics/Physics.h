#pragma once
// Scene queries and global physics settings. Queries run against the current scene's physics world
// (PhysicsWorld::current()); poses moved by game code this frame are seen by them.
#include <limits>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

// Every layer except "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the body the collider belongs to, if any
    SceneObject* object = nullptr;   // the collider's object
    Transform* transform = nullptr;  // the collider's object's transform
};

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};  // pointing from the other towards this object
};

// What a collision callback receives: the other side of the contact.
struct Collision {
    SceneObject* other = nullptr;    // the other collider's object
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other body, if any
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Nearest hit along the ray (direction need not be normalised); triggers are not hit.
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers);
// Nearest hit along the ray on anything but `self` and the objects below it (a probe cast from inside its
// own hull); what lies on them is not tested at all.
bool raycastPast(const SceneObject& self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
// Every collider the ray passes through (one hit per collider, nearest first).
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers);
// Is anything between start and end?
bool linecast(const Vec3& start, const Vec3& end, int layerMask = kDefaultRaycastLayers);
bool linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers);
// Colliders touching or inside the sphere (triggers included).
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers);

// Contacts between these two colliders are ignored (or no longer ignored).
void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool layerCollisionIgnored(int layerA, int layerB);

Vec3 gravity();
void setGravity(const Vec3& g);

}  // namespace Physics
}  // namespace engine
