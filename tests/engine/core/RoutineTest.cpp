// Timed routines: scaled and real waits, start by name, and ending with their owner.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace {

// Steps a coroutine through a scaled wait and then a real one, recording its progress in `stage`
// so that tests can see how far it got after a given number of frames. Tests drive time by hand
// through `Engine::frame`, and use the scene's routine count to tell whether a routine is still
// held.
class Timer : public engine::Component {
    ENGINE_COMPONENT(Timer)
  public:
    int stage = 0;
    float firedAt = -1;
    engine::Routine Wait(float seconds) {
        stage = 1;
        co_await engine::waitSeconds(seconds);
        stage = 2;
        firedAt = engine::Time::time();
        co_await engine::waitRealSeconds(0.5f);
        stage = 3;
    }
};
ENGINE_DEFINE_COMPONENT(Timer, t) {
    // Makes the name known to `startRoutine("Wait", ...)`; passing `t->Wait(...)` directly does
    // not use it.
    t.routine("Wait", &Timer::Wait);
}

TEST(Routine, ScaledWaitStandsStillAtTimeScaleZeroRealWaitDoesNot) {
    engine::Engine e;
    auto& o = e.scene().create("T");
    auto* t = o.addComponent<Timer>();
    e.frame(1 / 60.f);
    ASSERT_TRUE(t->startRoutine("Wait", 1.0f));
    EXPECT_EQ(t->stage, 1);  // runs at once up to its first wait
    // The start was at 1/60 s, so the wait is due at 61/60; these frames reach only 60/60.
    for (int i = 0; i < 59; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(t->stage, 1);
    e.frame(1 / 60.f);
    EXPECT_EQ(t->stage, 2);
    EXPECT_NEAR(t->firedAt, 61 / 60.f, 1e-3);
    engine::Time::setTimeScale(0);
    // 31 frames give about 0.517 s; 30 would land on 0.5 itself, where rounding could decide.
    for (int i = 0; i < 31; ++i) e.frame(1 / 60.f);
    EXPECT_EQ(t->stage, 3);
    engine::Time::setTimeScale(1);
    EXPECT_EQ(e.scene().routineCount(), 0u);
}

TEST(Routine, EndsWithItsObjectAndWithTheScene) {
    engine::Engine e;
    auto& o = e.scene().create("T");
    auto* t = o.addComponent<Timer>();
    e.frame(1 / 60.f);
    t->startRoutine(t->Wait(0.1f));
    EXPECT_EQ(e.scene().routineCount(), 1u);
    e.scene().destroy(&o);
    e.frame(1 / 60.f);
    // Left alone, the routine would need 0.1 + 0.5 s; these 21 frames cover 0.35 s, so a zero
    // count cannot come from it finishing.
    for (int i = 0; i < 20; ++i) e.frame(1 / 60.f);  // would touch the removed component if still alive
    EXPECT_EQ(e.scene().routineCount(), 0u);
    auto& o2 = e.scene().create("T2");
    auto* t2 = o2.addComponent<Timer>();
    e.frame(1 / 60.f);
    t2->startRoutine(t2->Wait(10));
    e.setScene(std::make_unique<engine::Scene>("next"));  // old scene and its routines end
    EXPECT_EQ(e.scene().routineCount(), 0u);
    EXPECT_FALSE(t2 == nullptr);
}

TEST(Routine, UnknownNameIsAnError) {
    engine::Engine e;
    auto* t = e.scene().create("T").addComponent<Timer>();
    e.frame(1 / 60.f);
    EXPECT_FALSE(t->startRoutine("Nope"));
}

}  // namespace
