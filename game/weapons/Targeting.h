#pragma once
// The cone-shaped target search of launchers and guided missiles: objects with a target tag, active, nearer
// than a range and within a least cosine of a forward axis. Each caller keeps its own policy (how the
// cosine is rounded, whether an object at the apex counts, which objects a tag names), so that a run
// repeats exactly what it did before the search was shared.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace game::targeting {

struct Cone {
    engine::Vec3 apex{0};
    engine::Vec3 axis{0, 0, 1};  // unit
    float minCosine = 1;         // least cosine between the axis and the way to an object
    float range = 0;             // objects strictly nearer than this
};

struct Policy {
    // Launchers divide by the distance (an object at the apex has cosine 1); guided missiles take the
    // cosine with the normalised way.
    enum class Cosine { OverDistance, OfUnitWay } cosine = Cosine::OverDistance;
    // Whether an object exactly at the apex may count (the lock-on markers leave it out).
    bool apexCounts = true;
    // Launchers read the scene's tag index as it stands (it has no "Untagged"); guided missiles take the
    // live objects with the tag, searching the scene for "Untagged" ones.
    enum class Candidates { TagIndex, LiveWithTag } candidates = Candidates::TagIndex;
};

// The cosine between the cone's axis and the way from its apex to `at`, as the policy rounds it, with the
// distance to `at`.
inline float cosineTo(const Cone& cone, const Policy& policy, const engine::Vec3& at, float& distance) {
    const engine::Vec3 d = at - cone.apex;
    distance = glm::length(d);
    if (policy.cosine == Policy::Cosine::OfUnitWay) return glm::dot(cone.axis, engine::math::normalized(d));
    return distance > 0 ? glm::dot(cone.axis, d) / distance : 1.0f;
}

inline bool inCone(const Cone& cone, const Policy& policy, const engine::Vec3& at, float& distance) {
    const float c = cosineTo(cone, policy, at, distance);
    return (policy.apexCounts || distance > 0) && distance < cone.range && c >= cone.minCosine;
}

// Calls fn(object, distance) on each object of `tag` inside the cone, in the tag's scene order. fn returns
// false to stop; gives whether the walk went to the end.
template <class Fn>
bool forEachInCone(const engine::Scene& scene, const std::string& tag, const Cone& cone, const Policy& policy,
                   Fn&& fn) {
    auto visit = [&](engine::SceneObject& o) {
        float distance = 0;
        return !inCone(cone, policy, o.transform().position(), distance) || fn(o, distance);
    };
    if (policy.candidates == Policy::Candidates::TagIndex)
        return engine::forEachActive(scene.objectsWithTag(tag), visit);
    if (tag == "Untagged") {
        for (engine::SceneObject* o : scene.findAllWithTag(tag))
            if (!visit(*o)) return false;
        return true;
    }
    return engine::forEachActive(scene.objectsWithTag(tag),
                                 [&](engine::SceneObject& o) { return !o.alive() || visit(o); });
}

// The nearest object inside the cone over the tags looked at (ties keep the first found), and whether
// anything was inside at all.
class NearestInCone {
  public:
    NearestInCone(const Cone& cone, const Policy& policy) : cone_(cone), policy_(policy) { restart(); }
    void look(const engine::Scene& scene, const std::string& tag);
    // Forgets the nearest found so far (a launcher lets a later tag's winner replace an earlier tag's).
    void restart();
    engine::SceneObject* nearest() const { return nearest_; }
    bool foundAny() const { return foundAny_; }

  private:
    Cone cone_;
    Policy policy_;
    engine::SceneObject* nearest_ = nullptr;
    float best_ = 0;
    bool foundAny_ = false;
};

}  // namespace game::targeting
