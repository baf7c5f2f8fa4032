// Which components each frame pass calls, and in what order, as components come, go and are switched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace {

std::vector<std::string> g_calls;

// Has only a frame step; runs a hook first, so that a test can change the scene in the middle of a pass.
class Stepper : public engine::Component {
    ENGINE_COMPONENT(Stepper)
  public:
    std::string label = "s";
    std::function<void()> hook;
    void update() override {
        g_calls.push_back(label + ".update");
        if (hook) hook();
    }
};
ENGINE_DEFINE_COMPONENT(Stepper, t) {
    t.field("label", &Stepper::label);
}

// Has only a GUI step.
class Painter : public engine::Component {
    ENGINE_COMPONENT(Painter)
  public:
    std::string label = "g";
    void onGUI() override { g_calls.push_back(label + ".gui"); }
};
ENGINE_DEFINE_COMPONENT(Painter, t) {
    t.field("label", &Painter::label);
}

// A subclass that reports its base's type but adds a physics step: it must still get it.
class FixedStepper : public Stepper {
  public:
    void fixedUpdate() override { g_calls.push_back(label + ".fixed"); }
};

class FramePassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        engine::Log::clearErrors();
        engine::Log::setPrintLevel(engine::LogLevel::Error);
    }
    template <class T>
    T* add(engine::SceneObject& o, const std::string& label) {
        auto* c = o.addComponent<T>();
        c->label = label;
        return c;
    }
    // Runs one frame and returns the calls it made.
    std::vector<std::string> frame() {
        g_calls.clear();
        engine.frame(1 / 60.f);
        return g_calls;
    }
    engine::Engine engine;
};

TEST_F(FramePassTest, EachPassCallsWhatOverridesItInTheOrderComponentsCame) {
    engine::Scene& s = engine.scene();
    auto& a = s.create("A");
    auto& b = s.create("B");
    add<Painter>(b, "b1");
    add<Stepper>(b, "b2");
    add<FixedStepper>(a, "a1");
    add<Stepper>(a, "a2");
    add<Painter>(a, "a3");
    frame();
    engine.frame(1 / 50.f);  // long enough for one physics step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"b2.update", "a1.update", "a2.update", "b1.gui", "a3.gui", "a1.fixed",
                                        "b2.update", "a1.update", "a2.update", "b1.gui", "a3.gui"}));
}

TEST_F(FramePassTest, ChangesDuringAPassTakeEffectAtOnceOrFromTheNextFrame) {
    struct Case {
        const char* name;
        // Done by the first component's frame step in the second frame.
        std::function<void(engine::Scene&, engine::SceneObject& second, Stepper& later)> change;
        std::vector<std::string> sameFrame, nextFrame;
    };
    const std::vector<Case> cases = {
        {"a component added waits for its start",
         [](engine::Scene&, engine::SceneObject& second, Stepper&) {
             second.addComponent<Stepper>()->label = "new";
         },
         {"first.update", "later.update"},
         {"first.update", "later.update", "new.update"}},
        {"a removed component runs to the end of its frame",
         [](engine::Scene& s, engine::SceneObject&, Stepper& later) { s.destroy(&later); },
         {"first.update", "later.update"},
         {"first.update"}},
        {"a removed object runs to the end of its frame",
         [](engine::Scene& s, engine::SceneObject& second, Stepper&) { s.destroy(&second); },
         {"first.update", "later.update"},
         {"first.update"}},
        {"a switched-off component is skipped at once",
         [](engine::Scene&, engine::SceneObject&, Stepper& later) { later.setEnabled(false); },
         {"first.update"},
         {"first.update"}},
        {"a deactivated object is skipped at once",
         [](engine::Scene&, engine::SceneObject& second, Stepper&) { second.setActive(false); },
         {"first.update"},
         {"first.update"}},
        {"an object moved under an inactive parent is skipped at once",
         [](engine::Scene& s, engine::SceneObject& second, Stepper&) {
             auto& off = s.create("off");
             off.setActive(false);
             second.setParent(&off);
         },
         {"first.update"},
         {"first.update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        engine::Scene& s = local.scene();
        auto& first = s.create("first");
        auto& second = s.create("second");
        auto* a = first.addComponent<Stepper>();
        a->label = "first";
        auto* b = second.addComponent<Stepper>();
        b->label = "later";
        local.frame(1 / 60.f);
        bool done = false;
        a->hook = [&] {
            if (done) return;
            done = true;
            c.change(s, second, *b);
        };
        g_calls.clear();
        local.frame(1 / 60.f);
        EXPECT_EQ(g_calls, c.sameFrame);
        g_calls.clear();
        local.frame(1 / 60.f);
        EXPECT_EQ(g_calls, c.nextFrame);
    }
}

TEST_F(FramePassTest, SwitchedBackOnComponentsAndObjectsRunAgainInTheirOldPlace) {
    engine::Scene& s = engine.scene();
    auto& parent = s.create("parent");
    auto& child = s.create("child", &parent);
    auto& last = s.create("last");
    add<Stepper>(child, "child");
    auto* off = add<Stepper>(last, "off");
    add<Stepper>(last, "on");
    frame();
    off->setEnabled(false);
    parent.setActive(false);
    EXPECT_EQ(frame(), std::vector<std::string>{"on.update"});
    off->setEnabled(true);
    parent.setActive(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"child.update", "off.update", "on.update"}));
    // A component that was off at its start starts (and then runs) once switched on.
    auto* late = add<Stepper>(parent, "late");
    late->setEnabled(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"child.update", "off.update", "on.update"}));
    late->setEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"child.update", "off.update", "on.update", "late.update"}));
}

TEST_F(FramePassTest, ARestingComponentIsSkippedUntilWokenAndThenRunsInItsOldPlace) {
    engine::Scene& s = engine.scene();
    auto& o = s.create("o");
    auto* gone = add<Stepper>(o, "gone");
    auto* first = add<Stepper>(o, "first");
    auto* middle = add<Stepper>(o, "middle");
    auto* last = add<Stepper>(o, "last");
    frame();
    // The pass closes up over the removed one; the others keep their places and their order.
    s.destroy(gone);
    frame();
    middle->rest();
    EXPECT_EQ(frame(), (std::vector<std::string>{"first.update", "last.update"}));
    // Woken by one before it in the same pass, it runs in that pass; woken by one after it, from the next.
    first->hook = [&] { middle->wake(); };
    EXPECT_EQ(frame(), (std::vector<std::string>{"first.update", "middle.update", "last.update"}));
    first->hook = nullptr;
    first->rest();
    last->hook = [&] { first->wake(); };
    EXPECT_EQ(frame(), (std::vector<std::string>{"middle.update", "last.update"}));
    last->hook = nullptr;
    EXPECT_EQ(frame(), (std::vector<std::string>{"first.update", "middle.update", "last.update"}));
    // Resting and switched off are separate: a woken component that is off stays skipped.
    middle->rest();
    middle->setEnabled(false);
    middle->wake();
    EXPECT_EQ(frame(), (std::vector<std::string>{"first.update", "last.update"}));
    middle->setEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"first.update", "middle.update", "last.update"}));
}

}  // namespace
