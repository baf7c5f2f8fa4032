/*
 * Projects between world space and the screen, picks the scene's main camera and builds the
 * matrices for GL. Point projection goes through a cached view that is rebuilt when the pose,
 * field of view or screen size changes, whereas rays and matrices are computed from the transform
 * on each call. Camera space here has z pointing forward; only the view matrix mirrors it for GL.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Camera, t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
}

// The camera may already have been removed by onDisable or onDestroy, so the registry has to
// tolerate a repeated removal through the same slot.
Camera::~Camera() {
    Registry<Camera>::remove(registrySlot_);
}
void Camera::onEnable() {
    Registry<Camera>::add(this, registrySlot_);
}
void Camera::onDisable() {
    Registry<Camera>::remove(registrySlot_);
}
void Camera::onDestroy() {
    Registry<Camera>::remove(registrySlot_);
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    return e && e->hasScene() ? mainOf(e->scene()) : nullptr;
}

Camera* Camera::mainOf(const Scene& scene) {
    // Both lookups ask the scene's indexes, so they cost the same however large the scene is, and find
    // cameras whose objects have not woken yet (creation steps may ask in any order).
    auto usable = [](const Camera* c) {
        return c->alive() && c->enabled() && c->object().activeInHierarchy();
    };
    for (SceneObject* o : scene.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (usable(c)) return c;
    Camera* first = nullptr;
    for (Component* comp : scene.componentsOfType(Camera::staticType())) {
        auto* c = static_cast<Camera*>(comp);
        // The components may come in an order other than the scene's, so the earliest object is
        // chosen by comparison instead of taking the first hit.
        if (usable(c) && (!first || scene.precedes(c->object(), first->object()))) first = c;
    }
    return first;
}

float Camera::aspect() const {
    const int h = Screen::height();
    // A screen without height gives a square aspect rather than a division by zero.
    return h > 0 ? float(Screen::width()) / float(h) : 1.0f;
}

const Camera::View& Camera::view() const {
    const Transform& tr = transform();
    tr.settle();
    const int w = Screen::width(), h = Screen::height();
    View& v = view_;
    // Each input of the cached values has to be compared here, or projections would go on using
    // stale ones. The clip planes are absent because View does not depend on them.
    if (!v.valid || v.pose != tr.poseGeneration() || v.fieldOfView != fieldOfView || v.width != w ||
        v.height != h) {
        v.valid = true;
        v.pose = tr.poseGeneration();
        v.fieldOfView = fieldOfView;
        v.width = w;
        v.height = h;
        v.inverseRotation = glm::inverse(tr.rotation());
        v.position = tr.position();
        v.tanY = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        v.aspect = aspect();
    }
    return v;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const View& v = view();
    const Vec3 local = v.inverseRotation * (world - v.position);
    float z = local.z;
    // Keeps the divisor away from zero without changing its side of the camera; the caller still
    // gets the true z.
    const float zz = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    const float zt = zz * v.tanY;
    const float x = local.x / (zt * v.aspect);
    const float y = local.y / zt;
    // Moves -1..1 to 0..1. At 60 degrees tanY is about 0.577, so a local point (0, 0.577, 1) has y
    // 1 and lands on the top edge, at 1.
    return Vec3(x * 0.5f + 0.5f, y * 0.5f + 0.5f, z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    return Vec3(v.x * float(Screen::width()), v.y * float(Screen::height()), v.z);
}

Ray Camera::screenPointToRay(const Vec2& pixel) const {
    // At least one pixel each way, so the divisions below are defined on an empty screen.
    const float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    const float nx = pixel.x / w * 2.0f - 1.0f, ny = pixel.y / h * 2.0f - 1.0f;
    const float t = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // Depth is exactly 1, so multiplying by nearClipPlane puts the origin on the near plane, not
    // merely at that distance from the camera.
    const Vec3 local(nx * t * aspect(), ny * t, 1.0f);
    const Quat q = transform().rotation();
    Ray r;
    r.origin = transform().position() + q * (local * nearClipPlane);
    r.direction = glm::normalize(q * local);
    return r;
}

Mat4 Camera::viewMatrix() const {
    // World to camera space (x right, y up, z forward), then z mirrored into GL's view space.
    const Quat q = glm::inverse(transform().rotation());
    Mat4 m = glm::mat4_cast(q);
    const Vec3 p = q * transform().position();
    // The inverse of a pose rotates after subtracting the position, so the translation column is
    // the negated position in rotated axes.
    m[3] = Vec4(-p, 1);
    Mat4 flip(1);
    flip[2][2] = -1;
    return flip * m;
}

Mat4 Camera::projectionMatrix(float a) const {
    const float f = 1.0f / std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float n = nearClipPlane, fa = farClipPlane;
    Mat4 p(0);
    p[0][0] = f / a;
    p[1][1] = f;
    // Together with the -1 below, which makes w the forward distance, this maps the near plane to
    // depth -1 and the far plane to 1. The two planes must differ.
    p[2][2] = (fa + n) / (n - fa);
    p[2][3] = -1;
    p[3][2] = 2 * fa * n / (n - fa);
    return p;
}

Mat4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

}  // namespace engine
