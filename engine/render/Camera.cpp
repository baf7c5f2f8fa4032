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
    // Cameras register once woken; a camera whose object has not woken yet is still found by walking
    // the scene, so creation steps may ask for the main camera in any order.
    Camera* first = nullptr;
    for (Camera* c : Registry<Camera>::items()) {
        if (&c->scene() != &scene || !c->isActiveAndEnabled()) continue;
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    // The walk is done at most once per frame per scene when registered cameras exist but none is tagged.
    static const Scene* cachedScene = nullptr;
    static long cachedFrame = -1;
    static Ref<Camera> cachedTagged;
    if (first && cachedScene == &scene && cachedFrame == Time::frameCount()) {
        Camera* c = cachedTagged.get();
        return c && c->enabled() && c->object().activeInHierarchy() ? c : first;
    }
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    scene.forEach(
        [&](SceneObject& o) {
            if (tagged || !o.activeInHierarchy()) return;
            for (Camera* c : o.getComponents<Camera>()) {
                if (!c->enabled()) continue;
                if (o.compareTag("MainCamera")) {
                    tagged = c;
                    return;
                }
                if (!any) any = c;
            }
        },
        false);
    cachedScene = &scene;
    cachedFrame = Time::frameCount();
    cachedTagged = Ref<Camera>(tagged);
    if (tagged) return tagged;
    return first ? first : any;
}

float Camera::aspect() const {
    const int h = Screen::height();
    return h > 0 ? float(Screen::width()) / float(h) : 1.0f;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float t = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    float z = local.z;
    const float zz = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    const float x = local.x / (zz * t * aspect());
    const float y = local.y / (zz * t);
    return Vec3(x * 0.5f + 0.5f, y * 0.5f + 0.5f, z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    return Vec3(v.x * float(Screen::width()), v.y * float(Screen::height()), v.z);
}

Ray Camera::screenPointToRay(const Vec2& pixel) const {
    const float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    const float nx = pixel.x / w * 2.0f - 1.0f, ny = pixel.y / h * 2.0f - 1.0f;
    const float t = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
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
    p[2][2] = (fa + n) / (n - fa);
    p[2][3] = -1;
    p[3][2] = 2 * fa * n / (n - fa);
    return p;
}

Mat4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

}  // namespace engine
