// Camera projections against the game's maths: y up, z forward, x right, screen origin at the bottom left.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraScene : public ::testing::Test {
  protected:
    // The expected pixels below rest on this size: the centre is (640, 360) and the aspect ratio
    // is 16:9.
    void SetUp() override {
        Time::reset();
        Screen::set(1280, 720);
    }
    // Adds a tagged camera to the scene and runs one frame before returning it. Each call creates
    // another object, so a test that calls it repeatedly has to switch the earlier ones off.
    Camera& camera(const Vec3& position, const Vec3& euler, float fov = 60) {
        SceneObject& o = eng.scene().create("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        Camera* c = o.addComponent<Camera>();
        c->fieldOfView = fov;
        eng.frame(1.0f / 60);
        return *c;
    }
    Engine eng;
};

void expectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraScene, WorldToScreenAndBackMeetAtTheSamePoint) {
    const struct {
        Vec3 position, euler;
        float fov;
    } cameras[] = {
        {{0, 0, 0}, {0, 0, 0}, 60},
        {{10, 50, -30}, {25, 140, 0}, 45},
        {{-200, 12, 80}, {-10, 271, 5}, 75},
    };
    // These are in camera space, so z is already the depth that worldToScreenPoint should report
    // once the point has gone through the camera's transform.
    const Vec3 points[] = {{0, 0, 20}, {3, -2, 40}, {-60, 30, 500}};
    for (const auto& cam : cameras) {
        Camera& c = camera(cam.position, cam.euler, cam.fov);
        for (const Vec3& local : points) {
            const Vec3 world = c.transform().transformPoint(local);
            const Vec3 s = c.worldToScreenPoint(world);
            EXPECT_NEAR(s.z, local.z, 1e-2f) << "z is the distance along the view axis";
            const Ray r = c.screenPointToRay(Vec2(s));
            // The ray passes through the point: the distance from the point to the ray is ~0.
            const Vec3 to = world - r.origin;
            // Dropping a perpendicular this way works only for a direction of length 1, which is
            // checked below.
            const Vec3 closest = r.origin + r.direction * glm::dot(to, r.direction);
            // The tolerance grows with depth, as a small error in direction spreads along the ray:
            // 0.014 at depth 20, 0.11 at depth 500.
            expectNear(closest, world, 1e-2f * (1 + local.z / 50));
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
        }
        // Keeps this camera from staying active beside the one created in the next pass.
        c.object().setActive(false);
    }
}

TEST_F(CameraScene, ScreenOriginIsBottomLeftAndCentreIsTheViewAxis) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0});
    const Vec3 centre = c.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_GT(c.worldToScreenPoint({0, 1, 10}).y, 360) << "above the axis is higher up the screen";
    EXPECT_GT(c.worldToScreenPoint({1, 0, 10}).x, 640) << "+x is to the right";
    // The top edge of the field of view lands on the top row.
    const float t = std::tan(30 * math::kDeg2Rad);
    // The field of view is vertical: half of 60 degrees at depth 10 gives a height of 10 *
    // tan(30°), about 5.77, which must land on y = 720.
    EXPECT_NEAR(c.worldToScreenPoint({0, 10 * t, 10}).y, 720, 1e-2f);
    const Ray r = c.screenPointToRay(Vec2(640, 360));
    expectNear(r.direction, {0, 0, 1}, 1e-5f);
    const Ray corner = c.screenPointToRay(Vec2(0, 0));
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);
}

TEST_F(CameraScene, PointBehindTheCameraHasNegativeDepth) {
    Camera& c = camera({0, 5, 0}, {0, 90, 0});  // looking along +x
    EXPECT_GT(c.worldToScreenPoint({10, 5, 0}).z, 0);
    const Vec3 behind = c.worldToScreenPoint({-10, 5, 0});
    EXPECT_NEAR(behind.z, -10, 1e-3f);
    // Right of the camera (its +x is world -z when yawed +90) is on the right of the screen in front,
    // mirrored behind, as the projection gives it.
    EXPECT_GT(c.worldToScreenPoint({10, 5, -2}).x, 640);
    // The point is 2 to the camera's right at depth -10, so the divide gives 2 / -10, a negative
    // offset that falls left of 640.
    EXPECT_LT(c.worldToScreenPoint({-10, 5, -2}).x, 640);
}

TEST_F(CameraScene, MainCameraPrefersTheTaggedOne) {
    // The untagged camera is created first, so being first in the scene cannot be what makes the
    // tagged one win.
    SceneObject& other = eng.scene().create("Other");
    other.addComponent<Camera>();
    Camera& tagged = camera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &tagged);
    // A disabled camera no longer counts, tag or not, and the choice falls back to the untagged
    // one.
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), other.getComponent<Camera>());
}

TEST_F(CameraScene, ProjectionMatrixAgreesWithWorldToScreen) {
    Camera& c = camera({4, 20, -9}, {30, 60, 0}, 50);
    // The aspect ratio must match the size given to Screen::set, or x would disagree with
    // worldToScreenPoint.
    const Mat4 vp = c.projectionMatrix(1280.0f / 720.0f) * c.viewMatrix();
    const Vec3 world(30, 5, 40);
    const Vec4 clip = vp * Vec4(world, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 s = c.worldToScreenPoint(world);
    // Maps the -1..1 range left by the perspective divide to pixels, so 0 becomes 640. The y axis
    // needs no flip because the screen origin is at the bottom.
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1280, s.x, 0.05f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 720, s.y, 0.05f);
    EXPECT_GT(clip.w, 0) << "in front of the camera";
}
