// Enemy health bars: the distance, facing and line-of-sight tests of the frame step, the aim zone and
// the widths drawn in the GUI pass.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/core/GlobalGameState.h"
#include "game/damage/enemyHealthBar.h"
#include "tests/game/damage/DamageScene.h"

namespace {

using damagetest::DamageScene;
using damagetest::RecordingDraw2D;
using engine::SceneObject;
using engine::Vec3;
using game::enemyHealthBar;
using game::GlobalGameState;

// Sets up a camera at the origin looking along +z, two plain bar textures and a recording Draw2D,
// so that a test can compare what a bar reports through shown() with the images it really drew.
// Tests place enemies by world position or by target pixel, let the skipped frames pass with
// settle() and then look at the last frame alone. The textures and the current Draw2D are global,
// so they are installed after the base set-up and undone before the base tear-down.
class EnemyHealthBarTest : public DamageScene {
  protected:
    void SetUp() override {
        DamageScene::SetUp();
        GlobalGameState::healthbarBG = engine::Texture::solid("bar_bg", engine::Vec4(0, 0, 0, 1));
        GlobalGameState::healthbarHat = engine::Texture::solid("bar_hat", engine::Vec4(1, 0, 0, 1));
        SceneObject& camObj = place("Main Camera", Vec3(0));
        camObj.setTag("MainCamera");
        cam = camObj.addComponent<engine::Camera>();
        // The active drawer must be saved before it is replaced, as TearDown needs it to put
        // things back.
        previous = &engine::Draw2D::current();
        engine::Draw2D::setCurrent(&draw);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the global drawer must stop
        // pointing at it before then.
        engine::Draw2D::setCurrent(previous);
        GlobalGameState::healthbarBG.reset();
        GlobalGameState::healthbarHat.reset();
        DamageScene::TearDown();
    }
    enemyHealthBar& enemy(const Vec3& pos) {
        SceneObject& o = place("Drone", pos);
        return *o.addComponent<enemyHealthBar>();
    }
    // Frames enough to pass the three skipped ones; the images drawn in the last one.
    const std::vector<RecordingDraw2D::Image>& settle() {
        frames(4);
        // Clearing after four frames leaves only the images of the fifth. The returned reference
        // is to the live list, so it must be read before another frame adds to it.
        draw.images.clear();
        frame();
        return draw.images;
    }
    // The point `depth` units in front of the camera that projects to the given pixel.
    Vec3 atPixel(float x, float y, float depth = 100) {
        const engine::Ray r = cam->screenPointToRay(engine::Vec2(x, y));
        // Dividing by the ray's z part makes depth count along the view axis and not along the
        // ray. With a z part of 0.8, a depth of 100 needs a ray length of 125.
        return r.origin + r.direction * (depth / glm::dot(r.direction, Vec3(0, 0, 1)));
    }

    engine::Camera* cam = nullptr;
    RecordingDraw2D draw;
    engine::Draw2D* previous = nullptr;
};

TEST_F(EnemyHealthBarTest, ShownUpToFourHundredUnits) {
    // The enemies have no colliders, so the near one does not block the view of the far one on the
    // same line. The limit itself is included.
    auto& near = enemy(Vec3(0, 0, 400));
    auto& far = enemy(Vec3(0, 0, 400.01f));
    settle();
    EXPECT_TRUE(near.shown());
    EXPECT_FALSE(far.shown());
}

TEST_F(EnemyHealthBarTest, MustLieAtLeastPointEightAheadOfTheCamera) {
    struct Case {
        float z;
        bool shown;
    };
    // The threshold applies to the real offset along the view axis. A normalised direction would
    // give 1 for each positive z here and could not tell 0.79 from 0.8.
    const Case cases[] = {{0.8f, true}, {0.79f, false}, {0.5f, false}, {-10.0f, false}, {50.0f, true}};
    std::vector<enemyHealthBar*> bars;
    for (const Case& c : cases) bars.push_back(&enemy(Vec3(0, 0, c.z)));
    settle();
    for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i]->shown(), cases[i].shown) << cases[i].z;
}

TEST_F(EnemyHealthBarTest, FirstThreeFramesAreSkipped) {
    auto& bar = enemy(Vec3(0, 0, 50));
    frames(3);
    EXPECT_FALSE(bar.shown());
    frame();
    EXPECT_TRUE(bar.shown());
}

TEST_F(EnemyHealthBarTest, PauseHidesEveryBarUntilTimeRunsAgain) {
    auto& bar = enemy(Vec3(0, 0, 50));
    settle();
    ASSERT_TRUE(bar.shown());
    engine::Time::setTimeScale(0);
    // The earlier frames left images in the recorder; they must go, or the check for an empty list
    // would see them.
    draw.images.clear();
    frame();
    EXPECT_FALSE(bar.shown());
    EXPECT_TRUE(draw.images.empty());
    // The time scale is global, so setting it back also keeps the pause from outlasting this test.
    engine::Time::setTimeScale(1);
    frame();
    EXPECT_TRUE(bar.shown());
}

TEST_F(EnemyHealthBarTest, AnythingInBetweenHidesTheBar) {
    SceneObject& enemyObj = place("HelicopterEnemy", Vec3(0, 0, 60));
    // The front face lies at z 58, before the centre at 60, so a sight line to the centre meets
    // the enemy's own box first.
    enemyObj.addComponent<engine::BoxCollider>()->size = Vec3(4);  // its own body does not count
    auto* bar = enemyObj.addComponent<enemyHealthBar>();
    settle();
    EXPECT_TRUE(bar->shown());
    // The blocker fills z 9 to 11 on the sight line. Its name makes no difference: even an object
    // called Player hides the bar.
    SceneObject& wall = place("Player", Vec3(0, 0, 10));
    wall.addComponent<engine::BoxCollider>()->size = Vec3(2);
    frame();
    EXPECT_FALSE(bar->shown());
    // The sight test must use this new position in the very next frame, not the collider's place
    // from the frame before.
    wall.transform().setPosition(Vec3(20, 0, 10));  // moved aside this frame: seen at once
    frame();
    EXPECT_TRUE(bar->shown());
}

TEST_F(EnemyHealthBarTest, DrawnOnlyInsideTheAimZone) {
    // 1280 x 720: the zone spans x 598..683 and y 324..396 (right and top edges excluded).
    struct Case {
        float x, y;
        bool drawn;
    };
    const Case cases[] = {{640, 360, true},    {598.2f, 360, true},  {597.8f, 360, false},
                          {682.8f, 360, true}, {683.2f, 360, false}, {640, 324.2f, true},
                          {640, 395.8f, true}, {640, 396.2f, false}, {700, 500, false}};
    for (const Case& c : cases) {
        auto& bar = enemy(atPixel(c.x, c.y));
        const auto& images = settle();
        EXPECT_EQ(bar.shown(), c.drawn) << c.x << ", " << c.y;
        EXPECT_EQ(!images.empty(), c.drawn) << c.x << ", " << c.y;
        // Each enemy is removed before the next case, otherwise its bar could add images to a case
        // that expects none.
        scene().destroy(&bar.object());
        frame();
    }
}

TEST_F(EnemyHealthBarTest, CornersOfTheAimZoneHoldAtAnyFieldOfViewAndDepth) {
    // Most bars are turned away by a cone around the view axis before any projection: the zone's
    // corners, its farthest points from the axis, must still be inside that cone.
    struct Corner {
        float x, y;
    };
    const Corner inside[] = {{598.2f, 324.2f}, {682.8f, 324.2f}, {598.2f, 395.8f}, {682.8f, 395.8f}};
    // Each point crosses just one edge by a fraction of a pixel, so together they test all four
    // edges close to a corner.
    const Corner outside[] = {{597.8f, 324.2f}, {683.2f, 395.8f}, {598.2f, 323.8f}, {682.8f, 396.2f}};
    // A wider field of view makes the same pixels span a larger angle, so a cone of fixed angle
    // that fits at 60 would cut off the corners at 110. A corner is about 55 pixels from the
    // centre, a side only about 42. Depth 390 stays short of 400 because an off-axis point is
    // farther from the camera than its depth.
    for (float fov : {20.0f, 60.0f, 110.0f})
        for (float depth : {3.0f, 390.0f}) {
            SCOPED_TRACE(testing::Message() << "fov " << fov << ", depth " << depth);
            cam->fieldOfView = fov;
            for (const Corner& c : inside) {
                auto& bar = enemy(atPixel(c.x, c.y, depth));
                settle();
                EXPECT_TRUE(bar.shown()) << c.x << ", " << c.y;
                scene().destroy(&bar.object());
                frame();
            }
            for (const Corner& c : outside) {
                auto& bar = enemy(atPixel(c.x, c.y, depth));
                settle();
                EXPECT_FALSE(bar.shown()) << c.x << ", " << c.y;
                scene().destroy(&bar.object());
                frame();
            }
        }
}

TEST_F(EnemyHealthBarTest, BarIsCentredAboveTheEnemyWithWidthByHealth) {
    auto& bar = enemy(atPixel(650, 370));
    frame();
    bar.RecvHealthVal(50);
    const auto& images = settle();
    ASSERT_EQ(images.size(), 2u);
    const engine::Vec3 sp = bar.screenPoint();
    EXPECT_NEAR(sp.x, 650, 1e-2f);
    EXPECT_EQ(images[0].tex, GlobalGameState::healthbarBG.get());
    // The 30 wide bar is centred, so it starts at 650 - 15 = 635. Screen points count y from the
    // bottom and drawing counts from the top, hence 720 - 370 - 1 = 349.
    EXPECT_NEAR(images[0].r.x, sp.x - 15, 1e-4f);
    EXPECT_NEAR(images[0].r.y, 720 - sp.y - 1, 1e-4f);
    EXPECT_FLOAT_EQ(images[0].r.w, 30);
    EXPECT_FLOAT_EQ(images[0].r.h, 3);
    EXPECT_EQ(images[1].tex, GlobalGameState::healthbarHat.get());
    EXPECT_FLOAT_EQ(images[1].r.x, images[0].r.x);
    EXPECT_FLOAT_EQ(images[1].r.y, images[0].r.y);
    // Half of the health gives half of the 30 pixels. The foreground comes second in the list, so
    // it covers the background from the same left edge.
    EXPECT_FLOAT_EQ(images[1].r.w, 15);
}

TEST_F(EnemyHealthBarTest, ForegroundFollowsHealthAndMaximum) {
    struct Case {
        float max, health, width;  // width 0: background only
    };
    // The width is 30 * health / maximum, so 100 of 250 gives 12. At zero or below, the foreground
    // is left out altogether instead of being drawn with no width or a negative one.
    for (const Case& c : {Case{250, 100, 12}, Case{100, 100, 30}, Case{100, 0, 0}, Case{100, -30, 0}}) {
        auto& bar = enemy(Vec3(0, 0, 50));
        frame();
        bar.InitHealth(c.max);
        bar.RecvHealthVal(c.health);
        EXPECT_FLOAT_EQ(bar.maximumHealth(), c.max);
        const auto& images = settle();
        ASSERT_EQ(images.size(), c.width > 0 ? 2u : 1u) << c.health;
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(images[1].r.w, c.width);
        }
        scene().destroy(&bar.object());
        frame();
    }
}

TEST_F(EnemyHealthBarTest, ScreenSizeIsTheOneSeenAtCreation) {
    auto& bar = enemy(Vec3(0, 0, 50));
    frame();
    // The frame above must run first, because the bar takes the screen size then. Its zone still
    // ends near (683, 396), while a zone worked out anew would be centred on the enemy and show
    // it.
    engine::Screen::set(2560, 1440);  // the enemy now projects to (1280, 720), outside the old zone
    const auto& images = settle();
    EXPECT_FALSE(bar.shown());
    EXPECT_TRUE(images.empty());
}

}  // namespace
