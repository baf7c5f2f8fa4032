/*
 * Sets up a water surface in two steps. Waking builds the grid, material and, where available, the
 * collider; starting looks up the sky colour again, since the Sky may not have been registered
 * during the first step.
 */
#include "engine/render/Water.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sky.h"
#if __has_include("engine/physics/BoxCollider.h")
#include "engine/physics/BoxCollider.h"
#define ROTOR_HAVE_BOXCOLLIDER 1
#endif

namespace engine {

ENGINE_DEFINE_COMPONENT(Water, t) {
    t.field("size", &Water::size, {1, 100000});
    t.field("cells", &Water::cells, {1, 1024});
    t.field("waveHeight", &Water::waveHeight);
    t.field("colour", &Water::colour);
    t.field("isTrigger", &Water::isTrigger);
}

void Water::awake() {
    mesh_ = std::make_shared<Mesh>(primitives::grid(size, cells));
    mesh_->name = "water";
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->setMesh(mesh_);
    // Edits a copy of the current material, so settings other than wave height and colour survive
    // on an existing renderer.
    Material m = r->material();
    m.waveHeight = waveHeight;
    m.colour = colour.a > 0 ? colour : Vec4(Sky::of(scene()).water, 1);
    r->setMaterial(m);
    if (object().tag() == "Untagged") object().setTag("water");
#ifdef ROTOR_HAVE_BOXCOLLIDER
    // A BoxCollider already on the object is left as it is. The added one spans y = -2 to 0
    // locally, its top level with the surface.
    if (!object().getComponent<BoxCollider>()) {
        BoxCollider* b = object().addComponent<BoxCollider>();
        b->center = Vec3(0, -1, 0);
        b->size = Vec3(size, 2, size);
        b->isTrigger = isTrigger;
    }
#endif
}

void Water::start() {
    // The sky has woken by now: take its water colour unless one was set.
    if (colour.a > 0) return;
    if (MeshRenderer* r = object().getComponent<MeshRenderer>()) {
        Material m = r->material();
        m.colour = Vec4(Sky::of(scene()).water, 1);
        r->setMaterial(m);
    }
}

}  // namespace engine
