#pragma once
// A perspective camera. Screen points are pixels with the origin at the bottom left; the screen size is
// engine::Screen's, so projections work the same in headless runs.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Registry.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    ~Camera() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled camera
    // of the current engine's scene; null when there is none.
    static Camera* main();
    static Camera* mainOf(const class Scene& scene);

    // x, y: pixels from the bottom left; z: distance in front of the camera along its view axis
    // (negative behind it, where x and y come out mirrored, as the projection gives them).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The ray from the camera's near plane through a screen pixel (origin bottom left).
    Ray screenPointToRay(const Vec2& pixel) const;
    Ray screenPointToRay(const Vec3& pixel) const { return screenPointToRay(Vec2(pixel)); }
    // Viewport point: 0..1 across the screen.
    Vec3 worldToViewportPoint(const Vec3& world) const;

    float aspect() const;
    // GL matrices (right-handed view space looking down -z, clip depth -1..1).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

    std::size_t registrySlot_ = Registry<Camera>::kNone;

  private:
    // What projecting a point needs that depends on the camera alone, kept while the pose, the field of
    // view and the screen size stay the same (health bars and markers project hundreds of points).
    struct View {
        bool valid = false;
        std::uint32_t pose = 0;
        float fieldOfView = 0;
        int width = 0, height = 0;
        Quat inverseRotation{1, 0, 0, 0};
        Vec3 position{0};
        float tanY = 1, aspect = 1;
    };
    const View& view() const;
    mutable View view_;
};

}  // namespace engine
