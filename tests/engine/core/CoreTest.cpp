// Scene objects, components, the frame order, removal, lookups and messages on a tiny real scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// Shared by all probes, so the order of entries shows how calls on different objects interleave.
// SetUp() empties it for each test.
std::vector<std::string> g_trace;

// Writes "label.hook" to the trace for each engine callback. The label is read at the time of the
// call, so it has to be set before the first frame.
class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe)
  public:
    std::string label = "p";
    int damage = 0;
    void awake() override { g_trace.push_back(label + ".awake"); }
    void start() override { g_trace.push_back(label + ".start"); }
    void update() override { g_trace.push_back(label + ".update"); }
    void fixedUpdate() override { g_trace.push_back(label + ".fixed"); }
    void onGUI() override { g_trace.push_back(label + ".gui"); }
    void onEnable() override { g_trace.push_back(label + ".enable"); }
    void onDisable() override { g_trace.push_back(label + ".disable"); }
    void onDestroy() override { g_trace.push_back(label + ".destroy"); }
    // Adds instead of assigning, so that a message delivered twice would show in the total.
    void SetDamage(int d) { damage += d; }
};

ENGINE_DEFINE_COMPONENT(Probe, t) {
    t.field("label", &Probe::label);
    // Makes the method reachable by name, which is what sendMessage() in the message test relies
    // on.
    t.message("SetDamage", &Probe::SetDamage);
}

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_trace.clear();
        // The error list belongs to the log, not to the engine, so errors from an earlier test
        // would spoil the counts.
        engine::Log::clearErrors();
        engine::Log::setPrintLevel(engine::LogLevel::Error);
    }
    Probe* probe(engine::SceneObject& o, const std::string& label) {
        auto* p = o.addComponent<Probe>();
        // Set after addComponent() and yet in time for the awake entry, because waking waits for
        // the next frame or activation.
        p->label = label;
        return p;
    }
    // Matches any part of an entry and keeps the order: "update" selects one hook of every probe,
    // while "c." selects every hook of probe c.
    std::vector<std::string> traceOf(const std::string& what) {
        std::vector<std::string> out;
        for (auto& s : g_trace)
            if (s.find(what) != std::string::npos) out.push_back(s);
        return out;
    }
    engine::Engine engine;
};

TEST_F(CoreTest, AllAwakesRunBeforeAnyStartAndStartsBeforeFrameSteps) {
    auto& a = engine.scene().create("A");
    auto& b = engine.scene().create("B");
    probe(a, "a");
    probe(b, "b");
    engine.frame(1 / 60.f);
    // The order goes by phase first and by creation within a phase: both objects finish one hook
    // before either gets the next.
    const std::vector<std::string> want = {"a.awake", "b.awake",  "a.enable", "b.enable", "a.start",
                                           "b.start", "a.update", "b.update", "a.gui",    "b.gui"};
    EXPECT_EQ(g_trace, want);  // 1/60 s is less than one physics step: no fixed step yet
}

TEST_F(CoreTest, PhysicsStepsFollowTheScaledClockAndStopAtTimeScaleZero) {
    auto& a = engine.scene().create("A");
    probe(a, "a");
    // 60 frames make one second, and 50 steps in it mean 0.02 s per physics step.
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.f);
    EXPECT_EQ(engine::Time::fixedStepCount(), 50);
    engine::Time::setTimeScale(0);
    g_trace.clear();
    for (int i = 0; i < 30; ++i) engine.frame(1 / 60.f);
    EXPECT_EQ(engine::Time::fixedStepCount(), 50);
    EXPECT_TRUE(traceOf("fixed").empty());
    EXPECT_EQ(traceOf("update").size(), 30u);  // frame steps still run, with a zero delta
    engine::Time::setTimeScale(-1);            // refused
    // The refused value leaves the earlier 0 in place instead of being clamped or falling back to
    // 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    engine::Time::setTimeScale(1);
}

TEST_F(CoreTest, RefsReadAsMissingOnceTheTargetIsRemovedAtTheEndOfTheFrame) {
    auto& a = engine.scene().create("A");
    auto& child = engine.scene().create("Child", &a);
    engine::Ref<engine::SceneObject> ra(&a), rc(&child);
    engine::Ref<Probe> rp(probe(child, "c"));
    engine.frame(1 / 60.f);
    // Only the parent is named, but its child and the child's probe go with it, so all three
    // references must turn false.
    engine.scene().destroy(&a);
    EXPECT_TRUE(ra && rc && rp);  // still there during the frame
    engine.frame(1 / 60.f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    // The probe gets its destroy call once, although it goes only as part of its parent's removal.
    EXPECT_EQ(traceOf("destroy").size(), 1u);
    EXPECT_EQ(engine.scene().find("A"), nullptr);
}

TEST_F(CoreTest, RemovalsFreeOnlyWhatWasRemovedAndDropItsMovedTransforms) {
    engine::Scene& s = engine.scene();
    auto& a = s.create("A");
    auto& b = s.create("B");
    auto& bChild = s.create("BChild", &b);
    auto& c = s.create("C");
    probe(a, "a1");
    Probe* a2 = probe(a, "a2");
    probe(b, "b");
    probe(c, "c");
    // Moves are queued only for watched transforms, so all four are watched before the list is
    // tested.
    for (engine::SceneObject* o : {&a, &b, &bChild, &c}) o->transform().watch(true);
    engine.frame(0);  // no physics step takes the moved list
    std::vector<engine::Transform*> moved;
    s.takeMovedTransforms(moved);
    for (engine::Transform* t : moved) {
        // Taking the list leaves the marks on the transforms, so they are cleared by hand here, as
        // the taker must do. One still marked as queued would not be queued again by the moves
        // below.
        t->queued_ = false;
        t->settle();
    }
    // Moves queue the watched transforms; the removed ones must leave the list before they are freed.
    for (engine::SceneObject* o : {&a, &b, &bChild, &c}) o->transform().setLocalPosition({1, 2, 3});
    // Removing a component takes only that component: A stays and keeps its first probe. Removing
    // B below takes its child too.
    s.destroy(a2);
    s.destroy(&b);
    engine.frame(0);  // no physics step takes the moved list
    s.takeMovedTransforms(moved);
    // BChild was moved as well but must have left the list along with B. The two that remain keep
    // their order.
    EXPECT_EQ(moved, (std::vector<engine::Transform*>{&a.transform(), &c.transform()}));
    ASSERT_EQ(a.components().size(), 1u);
    EXPECT_EQ(static_cast<Probe*>(a.components()[0].get())->label, "a1");
    EXPECT_EQ(c.components().size(), 1u);
    EXPECT_EQ(s.roots(), (std::vector<engine::SceneObject*>{&a, &c}));
    EXPECT_EQ(s.find("BChild", true), nullptr);
}

TEST_F(CoreTest, ScheduledRemovalUsesScaledTimeAndTheFirstToFallDueWins) {
    auto& s = engine.scene();
    auto& longFirst = s.create("A");
    auto& shortFirst = s.create("B");
    auto& slow = s.create("C");
    engine::Ref<engine::SceneObject> ra(&longFirst), rb(&shortFirst), rc(&slow);
    s.destroy(&longFirst, 0.5f);
    s.destroy(&longFirst, 0.1f);  // falls due sooner: wins
    s.destroy(&shortFirst, 0.1f);
    s.destroy(&shortFirst, 0.5f);  // later and longer: changes nothing
    s.destroy(&slow, 0.5f);
    // Five frames are 0.083 s, just short of 0.1 s; the two after them make 0.117 s.
    for (int i = 0; i < 5; ++i) engine.frame(1 / 60.f);
    EXPECT_TRUE(ra && rb);
    for (int i = 0; i < 2; ++i) engine.frame(1 / 60.f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // 20 frames in all, 0.33 s, so the object due at 0.5 s is still there.
    for (int i = 0; i < 13; ++i) engine.frame(1 / 60.f);
    EXPECT_TRUE(rc);
    engine::Time::setTimeScale(0);
    // A full second of real time that must not count towards the delay.
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.f);
    EXPECT_TRUE(rc);  // scaled clock stands still
    engine::Time::setTimeScale(1);
    // With the 20 frames from before the stop this makes 31, or 0.517 s of scaled time.
    for (int i = 0; i < 11; ++i) engine.frame(1 / 60.f);
    EXPECT_FALSE(rc);
}

TEST_F(CoreTest, LookupsByNamePathTagAndComponent) {
    auto& s = engine.scene();
    auto& player = s.create("Player");
    auto& weapon = s.create("weapon", &player);
    auto& missile = s.create("Missile", &weapon);
    auto& other = s.create("Missile");
    other.setTag("Enemy");
    probe(missile, "m");
    // A path must match from the top level down, so the other object named Missile cannot be
    // meant.
    EXPECT_EQ(s.find("Player/weapon/Missile"), &missile);
    EXPECT_EQ(s.find("Missile"), &missile);  // first in scene order
    EXPECT_EQ(s.find("Player/nothing"), nullptr);
    EXPECT_EQ(s.findWithTag("Enemy"), &other);
    EXPECT_EQ(player.find("weapon/Missile"), &missile);
    // The probe sits two levels below the player, so the search has to go deeper than direct
    // children.
    EXPECT_EQ(player.getComponentInChildren<Probe>()->label, "m");
    EXPECT_EQ(missile.path(), "Player/weapon/Missile");
    // Switching off a parent hides everything below it from lookups. The plain name then finds the
    // other Missile, and the true argument brings inactive objects back in.
    weapon.setActive(false);
    EXPECT_EQ(s.find("Player/weapon/Missile"), nullptr);
    EXPECT_EQ(s.find("Player/weapon/Missile", true), &missile);
    EXPECT_EQ(s.find("Missile"), &other);
}

TEST_F(CoreTest, NamedMessagesReachEveryAnsweringComponentAndLogWhenNobodyAnswers) {
    auto& a = engine.scene().create("A");
    auto* p1 = probe(a, "1");
    auto* p2 = probe(a, "2");
    EXPECT_TRUE(a.sendMessage("SetDamage", 30));
    EXPECT_EQ(p1->damage, 30);
    EXPECT_EQ(p2->damage, 30);
    // The fraction is cut off, not rounded: 2.9 arrives as 2, and 30 + 2 gives 32.
    EXPECT_TRUE(a.sendMessage("SetDamage", 2.9f));  // a float argument reaches an int handler
    EXPECT_EQ(p1->damage, 32);
    EXPECT_TRUE(engine::Log::errors().empty());
    // The result is false either way; this mode only keeps the miss out of the error log.
    EXPECT_FALSE(a.sendMessage("Nobody", {}, engine::SendMode::DontRequireReceiver));
    EXPECT_TRUE(engine::Log::errors().empty());
    EXPECT_FALSE(a.sendMessage("Nobody"));
    EXPECT_EQ(engine::Log::errors().size(), 1u);
}

TEST_F(CoreTest, ActiveSwitchAndEnableSwitch) {
    auto& parent = engine.scene().create("P");
    auto& child = engine.scene().create("C", &parent);
    // Switched off before the probe is added, so that the first frame finds nothing to wake.
    child.setActive(false);
    auto* c = probe(child, "c");
    engine.frame(1 / 60.f);
    EXPECT_TRUE(traceOf("c.").empty());  // never woken while inactive
    // Activation wakes and enables at once, without a frame; start() still waits for the next one.
    child.setActive(true);
    EXPECT_EQ(traceOf("c."), (std::vector<std::string>{"c.awake", "c.enable"}));
    engine.frame(1 / 60.f);
    EXPECT_EQ(traceOf("c.start").size(), 1u);
    g_trace.clear();
    // The child's own switch stays on. It goes inactive only through its parent, and its probe
    // hears of that at once.
    parent.setActive(false);
    EXPECT_EQ(g_trace, std::vector<std::string>{"c.disable"});
    EXPECT_FALSE(child.activeInHierarchy());
    engine.frame(1 / 60.f);
    EXPECT_TRUE(traceOf("update").empty());
    parent.setActive(true);
    c->setEnabled(false);
    // Drops the entries made by the two switches above, so that only the coming frame is looked
    // at.
    g_trace.clear();
    engine.frame(1 / 60.f);
    EXPECT_TRUE(traceOf("c.update").empty());
}

TEST_F(CoreTest, TransformHierarchyKeepsWorldPoseWhenReparenting) {
    auto& s = engine.scene();
    auto& a = s.create("A");
    auto& b = s.create("B");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    b.transform().setPosition({10, 0, 5});
    // B must stay where it is in the world, so its local position is worked out anew. A's yaw of
    // 90 turns its local +x to world -z, and the world offset (0, 0, 5) becomes local x = -5.
    b.setParent(&a);
    const auto wp = b.transform().position();
    EXPECT_NEAR(wp.x, 10, 1e-4);
    EXPECT_NEAR(wp.z, 5, 1e-4);
    // 5 units ahead of A in world is A's forward (+x after yaw 90)? no: +z world is A's left, local -x.
    EXPECT_NEAR(b.transform().localPosition().x, -5, 1e-4);
    // Now the local offset is what stays: moving A from x = 10 to the origin carries B from (10,
    // 0, 5) to (0, 0, 5).
    a.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(b.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(b.transform().position().z, 5, 1e-4);
}

TEST_F(CoreTest, ComponentsAddedDuringAFrameStartBeforeTheirFirstFrameStep) {
    // Creates an object from inside update(), while the engine is stepping the scene's components.
    class Spawner : public engine::Component {
      public:
        // The class is local and not registered, so it answers with the type of Probe.
        const engine::TypeInfo& type() const override { return Probe::staticType(); }
        void update() override {
            // Without this guard each frame would add another object named "late" and the trace
            // would mix their entries.
            if (done) return;
            done = true;
            auto& o = scene().create("late");
            o.addComponent<Probe>()->label = "late";
        }
        bool done = false;
    };
    auto& a = engine.scene().create("A");
    a.addComponent<Spawner>();
    engine.frame(1 / 60.f);
    // In the frame that creates it the probe may already be awake, but it must not get an update.
    EXPECT_TRUE(traceOf("late").empty() || traceOf("late.update").empty());
    engine.frame(1 / 60.f);
    const auto t = traceOf("late");
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], "late.awake");
    EXPECT_EQ(t[1], "late.enable");
    EXPECT_EQ(t[2], "late.start");  // before its first physics or frame step
    // Either is accepted, since whether a physics step comes before the first update depends on
    // the time gathered so far.
    EXPECT_TRUE(t[3] == "late.fixed" || t[3] == "late.update");
}

}  // namespace
