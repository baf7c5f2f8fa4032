/*
 * Casts one ray down from an explosion and, where it meets terrain, builds the blotch as a
 * separate object. A flameDestroy on that object ends it, so nothing here has to outlive the
 * explosion.
 */
#include "game/damage/ScorchMark.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/damage/flameDestroy.h"

namespace game {

ENGINE_DEFINE_COMPONENT(ScorchMark, t) {
    t.field("reach", &ScorchMark::reach, {0, 100});
    t.field("radius", &ScorchMark::radius, {0, 100});
    t.field("life", &ScorchMark::life, {0, 600});
}

namespace {

// Lifted off the ground so that the blotch does not flicker through it.
constexpr float kLift = 0.08f;

}  // namespace

void ScorchMark::awake() {
    if (placed_) return;
    // Set before the ray, so a miss is final too and is not tried again.
    placed_ = true;
    // Starting half a unit higher lets an explosion right at the surface still meet the ground
    // from above. The ray is longer by the same amount: reach 6 casts 6.5.
    const engine::Vec3 from = transform().position() + engine::Vec3(0, 0.5f, 0);
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, engine::Vec3(0, -1, 0), hit, reach + 0.5f) || !hit.object ||
        !hit.object->compareTag("Terrain"))
        return;
    engine::SceneObject& mark = scene().create("Scorch");
    mark.setLayer(object().layer());
    mark.transform().setPosition(hit.point + hit.normal * kLift);
    const engine::Vec3 up = engine::math::normalized(hit.normal);
    // The cross product gives a forward direction lying in the ground plane, so the blotch follows
    // the slope.
    mark.transform().setRotation(engine::math::lookRotation(glm::cross(engine::math::kRight, up), up));
    mark.transform().setLocalScale(engine::Vec3(radius * 2, 1, radius * 2));
    auto* r = mark.addComponent<engine::MeshRenderer>();
    r->primitive = "plane";
    r->texture = "scorch";
    r->colour = engine::Vec4(1, 1, 1, 0.9f);
    // Setting life after the component is added works because flameDestroy reads it only in
    // update.
    mark.addComponent<flameDestroy>()->life = life;
}

}  // namespace game
