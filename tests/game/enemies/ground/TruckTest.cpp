// Truck convoys: the 600-unit activation and the dust, the 10-unit wait behind whatever is ahead, the
// order a route is driven in, and a frozen clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/enemies/ground/TruckBehaviours.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::TruckBehaviours;

// Most position checks here rest on one pace: 60 default frames carry an unobstructed truck 10
// units, about 0.17 a frame. A change to the default speed or frame time moves those expected
// numbers together.
class TruckTest : public groundtest::GroundScene {
  protected:
    // A truck with a 4 × 2 × 6 body and tire dust, at `at`, facing +z.
    TruckBehaviours& truck(game::PatrolRoute& r, const Vec3& at, const std::string& name = "Truck") {
        SceneObject& t = place(name, at);
        // The body reaches 3 units ahead of and behind the origin, so gaps measured to a truck's
        // rear differ from origin distances by 3.
        t.addComponent<engine::BoxCollider>()->size = Vec3(4, 2, 6);
        SceneObject& dust = place("TireDust", at, &t);
        dust.addComponent<engine::MeshRenderer>()->primitive = "box";
        dust.addComponent<engine::ParticleEmitter>();
        auto* d = t.addComponent<TruckBehaviours>();
        d->patrolRoute = &r;
        return *d;
    }
    float z(const TruckBehaviours& t) { return t.transform().position().z; }
};

TEST_F(TruckTest, DrivesOnlyWhileTheHelicopterIsWithin600AndSwitchesItsDustWithIt) {
    game::PatrolRoute& r = route({{0, 0, 1000}, {0, 0, 2000}});
    TruckBehaviours& t = truck(r, Vec3(0));
    SceneObject& heli = helicopter(Vec3(0, 0, 600));  // exactly 600 ahead
    frame();
    EXPECT_GT(z(t), 0);
    frames(59);
    EXPECT_NEAR(z(t), 10, 0.01f);
    EXPECT_TRUE(t.dustOn());
    // The fixture never assigns this reference; it is read only after frames have run, once the
    // component has set it for itself.
    const SceneObject& dust = *t.dustTrans;
    EXPECT_TRUE(dust.getComponent<engine::ParticleEmitter>()->emit);

    // The offset is sideways, so any further driving along +z only lengthens the distance and
    // cannot bring the truck back within 600. The 0.2 tolerance below leaves room for one more
    // frame of travel.
    heli.transform().setPosition(t.transform().position() + Vec3(600.5f, 0, 0));
    frames(60);
    EXPECT_NEAR(z(t), 10, 0.2f);
    EXPECT_FALSE(t.dustOn());
    EXPECT_FALSE(dust.getComponent<engine::ParticleEmitter>()->emit);

    // Time stands: no driving, but the dust still follows the distance.
    engine::Time::setTimeScale(0);
    heli.transform().setPosition(t.transform().position() + Vec3(100, 0, 0));
    const float stopped = z(t);
    frames(10);
    EXPECT_EQ(z(t), stopped);
    EXPECT_TRUE(t.dustOn());
}

TEST_F(TruckTest, ConvoyStopsTenUnitsBehindALeaderThatStops) {
    game::PatrolRoute& r = route({{0, 0, 0}, {0, 0, 1000}, {0, 0, 2000}});
    TruckBehaviours& lead = truck(r, Vec3(0, 0, 40), "Lead");
    TruckBehaviours& follower = truck(r, Vec3(0, 0, 20), "Follower");
    helicopter(Vec3(0, 50, 100));
    frames(60);
    EXPECT_NEAR(z(lead) - z(follower), 20, 0.01f);
    // Disabling the component ends the driving but leaves the box collider in place, so the
    // follower's ray still has something to meet.
    lead.setEnabled(false);  // wrecked
    frames(120);
    // The ray from 1 above the follower's origin meets the leader's body, 3 behind its origin.
    const float gap = (z(lead) - 3) - z(follower);
    // The clear gap starts at 20 - 3 = 17, so the follower has 7 units to close, well within the
    // 120 frames. It moves in steps of about 0.17, so it can stop slightly under 10, hence a lower
    // bound of 9.5.
    EXPECT_LE(gap, 10.0f);
    EXPECT_GT(gap, 9.5f);
}

TEST_F(TruckTest, WaitsForAnObstacleAheadUnlessItsMoveModeIsOff) {
    for (bool moveMode : {true, false}) {
        SCOPED_TRACE(moveMode ? "move mode on" : "move mode off");
        game::PatrolRoute& r = route({{0, 0, 100}, {0, 0, 200}});
        TruckBehaviours& t = truck(r, Vec3(0));
        t.moveMode = moveMode;
        wall(Vec3(0, 1, 10), Vec3(10, 4, 1));  // 9.5 ahead of the origin
        helicopter(Vec3(0, 50, 0));
        frames(60);
        if (moveMode)
            EXPECT_EQ(z(t), 0);
        else
            EXPECT_NEAR(z(t), 10, 0.01f);
        // A fresh scene drops this pass's truck, wall and helicopter, so the second pass starts
        // without them; references taken above must not be used after this.
        engine.setScene(std::make_unique<engine::Scene>("next"));
    }
}

// The 60-unit path is driven out and back, so the ninth entry comes after roughly 145 units,
// within the 200 that 20 seconds allow.
TEST_F(TruckTest, PingPongRouteIsDrivenBackAndForth) {
    game::PatrolRoute& r = route({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}}, true);
    TruckBehaviours& t = truck(r, Vec3(0, 0, -5));
    t.moveMode = false;
    t.angularSpeed = 30;
    t.patrolPointRadius = 1;
    helicopter(Vec3(0, 50, 0));
    std::vector<int> seen;
    for (int i = 0; i < 60 * 20; ++i) {
        frame();
        if (seen.empty() || seen.back() != t.nextPoint()) seen.push_back(t.nextPoint());
    }
    // The cap at the current size matters: resizing a shorter list up to 9 would pad it with
    // zeros, which read as visits to point 0.
    seen.resize(std::min<std::size_t>(seen.size(), 9));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
}

TEST_F(TruckTest, TruckWithoutARouteOrHelicopterStandsStill) {
    SceneObject& o = place("Truck", Vec3(1, 0, 1));
    o.addComponent<TruckBehaviours>();
    helicopter(Vec3(0, 50, 0));
    frames(10);
    TruckBehaviours& t = truck(route({{0, 0, 100}}), Vec3(5, 0, 5));
    frames(10);
    EXPECT_EQ(o.transform().position(), Vec3(1, 0, 1));
    scene().destroy(scene().find("Player"));
    // This frame lets the removal take effect before the reference position is taken, so a last
    // bit of driving is not counted.
    frame();
    const Vec3 at = t.transform().position();
    frames(10);
    EXPECT_EQ(t.transform().position(), at);
}

}  // namespace
