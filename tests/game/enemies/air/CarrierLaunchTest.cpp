// Carrier launches on a tiny deck: the 700-unit trigger, one launch sequence only, the jets' take-off
// times, a jet lost before its turn, and one jet's take-off run, climb-out turn and hand-over.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/enemies/air/SetFlyF16_Carrier.h"
#include "game/enemies/air/SetFlyFlag.h"
#include "tests/game/enemies/air/AirScene.h"

namespace {

using airtest::SceneObject;
using airtest::Vec3;

// Counts the launches a stand-in jet is told to start.
class StartCounter : public engine::Component {
    ENGINE_COMPONENT(StartCounter)
  public:
    int starts = 0;
    void SetStart() { ++starts; }
};
// Binds the message name to the method, so a launch sent as "SetStart" is counted without a flight
// model or pilot on the object.
ENGINE_DEFINE_COMPONENT(StartCounter, t) {
    t.message("SetStart", &StartCounter::SetStart);
}

// Builds a deck from parts: a carrier whose jet list starts out as the component leaves it, and
// jets that stay parked until they receive "SetStart". Tests fill f16_carrier themselves, in
// launch order.
class CarrierLaunchTest : public airtest::AirScene {
  protected:
    game::SetFlyFlag& carrier(const Vec3& pos) {
        return *place("Carrier", pos).addComponent<game::SetFlyFlag>();
    }
    // A parked carrier jet: flight model and pilot off, its climb-out point at `offset`.
    Jet parked(const Vec3& pos, const Vec3& offset = Vec3(-15, 0, 0)) {
        // Flight and pilot are switched off before any frame runs, so whatever later enables them
        // is the launch. At (0, 10, 0) with the default offset the point lands at (-15, 10, 0).
        Jet j = jet(pos);
        j.flight->setEnabled(false);
        j.ai->setEnabled(false);
        SceneObject& point = place("point", pos + offset, j.object);
        j.object->addComponent<game::SetFlyF16_Carrier>()->point = &point;
        return j;
    }
};

TEST_F(CarrierLaunchTest, LaunchesAreScheduledOnlyStrictlyInside700) {
    // Player and carrier share height 60, so the distance is exactly d. At 700 the expected value
    // is false, at 699.9 it is true.
    for (const float d : {700.0f, 699.9f}) {
        SCOPED_TRACE(d);
        scene().clear();
        player(Vec3(d, 60, 0));
        game::SetFlyFlag& flag = carrier(Vec3(0, 60, 0));
        frames(10);
        EXPECT_EQ(flag.launchesScheduled(), d < 700);
    }
}

TEST_F(CarrierLaunchTest, LeavingAndReenteringTheRangeLaunchesOnce) {
    SceneObject& p = player(Vec3(600, 60, 0));
    game::SetFlyFlag& flag = carrier(Vec3(0, 60, 0));
    auto* counter = place("stand-in", Vec3(0)).addComponent<StartCounter>();
    flag.f16_carrier.emplace_back(&counter->object());
    frames(5);
    p.transform().setPosition(Vec3(900, 60, 0));
    frames(5);
    p.transform().setPosition(Vec3(600, 60, 0));
    // The first jet of a sequence starts at once, so a second sequence would show up as a second
    // start well within these 60 frames.
    frames(60);
    EXPECT_EQ(counter->starts, 1);
}

TEST_F(CarrierLaunchTest, ThreeJetsTakeOffFourSecondsApart) {
    player(Vec3(300, 60, 0));
    game::SetFlyFlag& flag = carrier(Vec3(0, 0, 0));
    std::vector<Jet> jets;
    for (int i = 0; i < 3; ++i) {
        jets.push_back(parked(Vec3(static_cast<float>(i) * 30, 10, 0)));
        flag.f16_carrier.emplace_back(jets.back().object);
    }
    // -1 marks a jet that has not started; the loop below records just the first frame in which
    // flight and climb mode are both on.
    std::vector<float> startedAt(3, -1);
    frame();
    // Zero for the measured times is the end of the first frame in which the carrier can see the
    // player.
    const float inRange = engine::Time::time();
    for (int f = 0; f < 60 * 10; ++f) {
        frame();
        for (int i = 0; i < 3; ++i)
            if (startedAt[i] < 0 && jets[i].flight->enabled() && jets[i].flight->Sangsung)
                startedAt[i] = engine::Time::time() - inRange;
    }
    const float launch[] = {0, 4, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tolerance is two and a half frames, about 0.04 s, against a spacing of 4 s.
        EXPECT_NEAR(startedAt[i], launch[i], 2.5f / 60);
    }
}

TEST_F(CarrierLaunchTest, JetLostBeforeItsTurnLeavesTheOthersLaunching) {
    player(Vec3(300, 60, 0));
    game::SetFlyFlag& flag = carrier(Vec3(0, 0, 0));
    std::vector<Jet> jets;
    for (int i = 0; i < 3; ++i) {
        jets.push_back(parked(Vec3(static_cast<float>(i) * 30, 10, 0)));
        flag.f16_carrier.emplace_back(jets.back().object);
    }
    frames(60);
    // One second in, jet 0 has left and jet 1 is not due until 4 s, so its list entry refers to a
    // destroyed object when its turn comes. The nine seconds that follow reach past jet 2's launch
    // at 8 s.
    scene().destroy(jets[1].object);
    frames(60 * 9);
    EXPECT_TRUE(jets[0].flight->enabled());
    EXPECT_TRUE(jets[2].flight->enabled());
    EXPECT_TRUE(engine::Log::errors().empty());
}

TEST_F(CarrierLaunchTest, TakeOffRunThenClimbOutTurnThenThePilotTakesOver) {
    Jet j = parked(Vec3(0, 10, 0));
    frame();
    j.object->sendMessage("SetStart");
    frames(60 * 4);  // the run: straight along the nose at 40 units a second
    const Vec3 p = j.object->transform().position();
    // 4 s at 40 units a second gives 160; height and rotation must not have changed by then.
    EXPECT_NEAR(p.z, 160, 3);
    EXPECT_NEAR(p.y, 10, 0.01f);
    EXPECT_NEAR(engine::math::angle(j.object->transform().rotation(), engine::Quat(1, 0, 0, 0)), 0, 0.01f);
    EXPECT_FALSE(j.ai->enabled());
    // This brings the time since "SetStart" to 9 s and 5 frames. By then the pilot is on and the
    // launch component has left the jet.
    frames(60 * 5 + 5);
    EXPECT_TRUE(j.ai->enabled());
    EXPECT_EQ(j.object->getComponent<game::SetFlyF16_Carrier>(), nullptr);
    EXPECT_TRUE(j.flight->Sangsung);  // climb mode stays on until the pilot ends it
}

TEST_F(CarrierLaunchTest, ClimbOutReadsThePointOffsetAsAngles) {
    struct Case {
        Vec3 offset;
        float pitchLo, pitchHi, yawLo, yawHi;  // signed degrees after the turn
    };
    // An offset of -15 in x ends as a nose-up pitch between -15 and -8 with no yaw; 30 in y ends
    // as a yaw between 15 and 30 with no pitch. The bounds are ranges because the turn need not
    // reach the full angle.
    for (const Case c :
         {Case{Vec3(-15, 0, 0), -15, -8, -0.1f, 0.1f}, Case{Vec3(0, 30, 0), -0.1f, 0.1f, 15, 30}}) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        scene().clear();
        Jet j = parked(Vec3(0, 10, 0), c.offset);
        frame();
        j.object->sendMessage("SetStart");
        frames(60 * 9);
        const Vec3 e = j.object->transform().eulerAngles();
        // deltaAngle folds the angle into a signed one, so 345 becomes -15 and can be compared
        // with the bounds.
        const float pitch = engine::math::deltaAngle(0, e.x);
        const float yaw = engine::math::deltaAngle(0, e.y);
        EXPECT_GE(pitch, c.pitchLo);
        EXPECT_LE(pitch, c.pitchHi);
        EXPECT_GE(yaw, c.yawLo);
        EXPECT_LE(yaw, c.yawHi);
    }
}

}  // namespace
