// The scene's indexes (by name, tag, layer, component type), its order and the cached world poses, on tiny
// scenes whose creation order differs from their scene order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class SceneIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setPrintLevel(engine::LogLevel::Error); }
    std::vector<std::string> names(const std::vector<SceneObject*>& v) {
        std::vector<std::string> out;
        for (SceneObject* o : v) out.push_back(o->name());
        return out;
    }
    engine::Engine engine;
};

TEST_F(SceneIndexTest, TagNameAndLayerIndexesFollowObjectsInSceneOrder) {
    auto& s = engine.scene();
    auto& a = s.create("A");
    auto& b = s.create("B");
    auto& e1 = s.create("e1", &b);
    auto& e2 = s.create("e2", &a);  // made later, but comes first in scene order
    auto& e3 = s.create("e3");
    for (SceneObject* o : {&e1, &e2, &e3}) o->setTag("Enemy");
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(s.findAllWithTag("Enemy")), (Names{"e2", "e1", "e3"}));

    e3.setParent(&a);  // now A's second child
    EXPECT_EQ(names(s.findAllWithTag("Enemy")), (Names{"e2", "e3", "e1"}));

    e1.setTag("Friend");
    e2.setName("leader");
    e3.setLayer(8);
    EXPECT_EQ(names(s.findAllWithTag("Enemy")), (Names{"leader", "e3"}));
    EXPECT_EQ(s.findWithTag("Friend"), &e1);
    EXPECT_EQ(s.find("leader"), &e2);
    EXPECT_EQ(s.find("e2"), nullptr);
    EXPECT_EQ(names(s.findAllInLayer(8)), (Names{"e3"}));

    // A second object of a name: the first in scene order is found, active ones only unless asked.
    auto& twin = s.create("leader", &b);
    a.setActive(false);
    EXPECT_EQ(s.find("leader"), &twin);
    EXPECT_EQ(s.find("leader", true), &e2);
    EXPECT_EQ(names(s.findAllWithTag("Enemy")), Names{});
    EXPECT_EQ(s.objectsWithTag("Enemy").size(), 2u);  // the index itself holds inactive ones too
    a.setActive(true);

    s.destroy(&a);
    engine.frame(1 / 60.f);
    EXPECT_EQ(names(s.findAllWithTag("Enemy")), Names{});
    EXPECT_EQ(s.find("leader"), &twin);
    EXPECT_EQ(names(s.findAllInLayer(8)), Names{});
    EXPECT_EQ(s.findWithTag("Friend"), &e1);
}

TEST_F(SceneIndexTest, ActiveInHierarchyFollowsSwitchesAndNewParents) {
    auto& s = engine.scene();
    auto& off = s.create("Off");
    auto& on = s.create("On");
    auto& child = s.create("Child", &on);
    auto& grandchild = s.create("Grandchild", &child);
    off.setActive(false);
    grandchild.setActive(false);
    auto states = [&] {
        return std::vector<bool>{child.activeInHierarchy(), grandchild.activeInHierarchy()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, false}));
    grandchild.setActive(true);
    child.setParent(&off);
    EXPECT_EQ(states(), (std::vector<bool>{false, false}));
    EXPECT_EQ(s.find("Grandchild"), nullptr);
    off.setActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true}));
    on.setActive(false);
    child.setParent(&on);
    EXPECT_EQ(states(), (std::vector<bool>{false, false}));
    child.setParent(nullptr);
    EXPECT_EQ(states(), (std::vector<bool>{true, true}));
}

TEST_F(SceneIndexTest, MainCameraIsFoundBeforeItWakesTaggedFirstElseFirstInSceneOrder) {
    auto& s = engine.scene();
    auto& holder = s.create("Rig");
    auto& later = s.create("Second", &holder);
    auto& first = s.create("First");
    s.create("Mount", &holder);
    auto* c2 = later.addComponent<engine::Camera>();
    auto* c1 = first.addComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::mainOf(s), c2);  // Rig/Second comes before First
    first.setTag("MainCamera");
    EXPECT_EQ(engine::Camera::mainOf(s), c1);
    c1->setEnabled(false);
    EXPECT_EQ(engine::Camera::mainOf(s), c2);
    engine.frame(1 / 60.f);
    EXPECT_EQ(engine::Camera::mainOf(s), c2);
}

TEST_F(SceneIndexTest, CachedWorldPosesFollowParentsAndReparenting) {
    auto& s = engine.scene();
    auto& p = s.create("P");
    auto& mid = s.create("Mid", &p);
    auto& c = s.create("C", &mid);
    auto& q = s.create("Q");
    mid.transform().setLocalPosition(Vec3(0, 0, 5));
    c.transform().setLocalPosition(Vec3(1, 0, 0));
    auto near = [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_TRUE(near(c.transform().position(), Vec3(1, 0, 5)));  // read, so cached
    p.transform().setPosition(Vec3(10, 0, 0));
    p.transform().setEulerAngles(Vec3(0, 90, 0));  // forward turns to +x
    EXPECT_TRUE(near(mid.transform().position(), Vec3(15, 0, 0)));
    EXPECT_TRUE(near(c.transform().position(), Vec3(15, 0, -1)));
    p.transform().setLocalScale(Vec3(2));
    EXPECT_TRUE(near(c.transform().position(), Vec3(20, 0, -2)));
    EXPECT_TRUE(near(c.transform().lossyScale(), Vec3(2)));

    q.transform().setPosition(Vec3(0, 3, 0));
    c.setParent(&q);  // keeps its world pose
    EXPECT_TRUE(near(c.transform().position(), Vec3(20, 0, -2)));
    q.transform().translate(Vec3(0, 1, 0));
    p.transform().setPosition(Vec3(0));
    EXPECT_TRUE(near(c.transform().position(), Vec3(20, 1, -2)));
    EXPECT_TRUE(near(c.transform().forward(), Vec3(1, 0, 0)));
}

}  // namespace

TEST_F(SceneIndexTest, SubtreeStampsMoveForChangesBelowAndOnlyThose) {
    // root / mid / leaf, and a second tree beside it.
    auto& s = engine.scene();
    auto& root = s.create("root");
    auto& mid = s.create("mid", &root);
    auto& leaf = s.create("leaf", &mid);
    auto& other = s.create("other");
    auto& otherChild = s.create("otherChild", &other);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool rootMoves, midMoves, otherMoves;
    };
    const std::vector<Case> cases = {
        {"child made under the leaf", [&] { s.create("new", &leaf); }, true, true, false},
        {"component added to the leaf", [&] { leaf.addComponent<engine::Camera>(); }, true, true, false},
        {"object made in the other tree", [&] { s.create("x", &other); }, false, false, true},
        {"leaf moved to the other tree", [&] { leaf.setParent(&other); }, true, true, true},
        {"leaf moved back under mid", [&] { leaf.setParent(&mid); }, true, true, true},
        {"a root made", [&] { s.create("loose"); }, false, false, false},
        {"leaf switched off", [&] { leaf.setActive(false); }, false, false, false},
        {"other's child removed",
         [&] {
             s.destroy(&otherChild);
             engine.frame(0.01f);
         },
         false, false, true},
        {"leaf removed",
         [&] {
             s.destroy(&leaf);
             engine.frame(0.01f);
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = root.subtreeStamp(), m = mid.subtreeStamp(), o = other.subtreeStamp();
        c.change();
        EXPECT_EQ(root.subtreeStamp() != r, c.rootMoves);
        EXPECT_EQ(mid.subtreeStamp() != m, c.midMoves);
        EXPECT_EQ(other.subtreeStamp() != o, c.otherMoves);
    }
}

// Removed when the frame ends, it leaves a spark of its own name behind and notes what a lookup of that
// name found while the removals were under way.
class Burster : public engine::Component {
    ENGINE_COMPONENT(Burster)
  public:
    SceneObject** seen = nullptr;
    void onDestroy() override {
        if (seen) *seen = scene().find(object().name());
        // Made under the removed shots' name and tag, then renamed: into and out of their indexes.
        auto& spark = scene().create(object().name());
        spark.setTag("bullet");
        spark.setName("spark");
    }
};
ENGINE_DEFINE_COMPONENT(Burster, t) {
    (void)t;
}

TEST_F(SceneIndexTest, ACrowdRemovedAtTheEndOfAFrameLeavesOrderAndIndexesAsIfTakenOneByOne) {
    auto& s = engine.scene();
    using Names = std::vector<std::string>;
    std::vector<SceneObject*> shots;
    for (int i = 0; i < 12; ++i) {
        auto& o = s.create(i % 3 == 0 ? "keep" + std::to_string(i) : "shot");
        o.setTag("bullet");
        o.setLayer(8);
        shots.push_back(&o);
    }
    auto& parent = s.create("parent");
    s.create("child", &parent).setTag("bullet");
    SceneObject* seen = reinterpret_cast<SceneObject*>(1);
    shots[4]->addComponent<Burster>()->seen = &seen;
    // Removed in the order they came (the costly order), a parent with its child among them.
    for (SceneObject* o : shots)
        if (o->name() == "shot") s.destroy(o);
    s.destroy(&parent);
    engine.frame(1 / 60.f);

    // Mid-batch, shots 1 and 2 (removed before it) were gone; 4 itself goes after its components.
    EXPECT_EQ(seen, shots[4]);
    const Names left{"keep0", "keep3", "keep6", "keep9", "spark"};
    EXPECT_EQ(names(s.roots()), left);
    for (std::size_t i = 1; i < s.roots().size(); ++i)
        EXPECT_TRUE(s.precedes(*s.roots()[i - 1], *s.roots()[i]));
    EXPECT_EQ(names(s.findAllWithTag("bullet")), left);
    EXPECT_EQ(names(s.findAllInLayer(8)), (Names{"keep0", "keep3", "keep6", "keep9"}));
    EXPECT_EQ(s.find("shot"), nullptr);
    EXPECT_EQ(s.find("child"), nullptr);

    // New objects take their places in order after the batch closed the lists up.
    auto& late = s.create("shot");
    late.setTag("bullet");
    EXPECT_EQ(names(s.findAllWithTag("bullet")).back(), "shot");
    shots[0]->setParent(&late);
    EXPECT_EQ(names(s.roots()), (Names{"keep3", "keep6", "keep9", "spark", "shot"}));
    EXPECT_EQ(names(s.findAllWithTag("bullet")),
              (Names{"keep3", "keep6", "keep9", "spark", "shot", "keep0"}));
}

namespace {

class FreedProbe : public engine::Component {
    ENGINE_COMPONENT(FreedProbe)
  public:
    std::vector<std::string>* freed = nullptr;
    std::string label;
    ~FreedProbe() override {
        if (freed) freed->push_back(label);
    }
};
ENGINE_DEFINE_COMPONENT(FreedProbe, t) {
    (void)t;
}

TEST_F(SceneIndexTest, RemovalsAreFreedAtTheFrameEndInSceneListOrderWhereverTheyCame) {
    // Removed objects and components from the start, the middle and the end of the scene's list, in one
    // batch and in batches of the newest only.
    auto& s = engine.scene();
    std::vector<std::string> freed;
    auto probe = [&](SceneObject& o, const std::string& label) {
        auto* p = o.addComponent<FreedProbe>();
        p->freed = &freed;
        p->label = label;
        return p;
    };
    auto& stays = s.create("stays");
    auto* lost = probe(stays, "stays' probe");
    auto& oldest = s.create("oldest");
    probe(oldest, "oldest");
    std::vector<SceneObject*> fillers;
    for (int i = 0; i < 20; ++i) fillers.push_back(&s.create("filler"));
    probe(*fillers[10], "middle");
    auto& newest = s.create("newest");
    probe(newest, "newest");

    s.destroy(&newest);
    s.destroy(lost);
    s.destroy(fillers[10]);
    s.destroy(&oldest);
    engine.frame(1 / 60.f);
    EXPECT_EQ(freed, (std::vector<std::string>{"stays' probe", "oldest", "middle", "newest"}));

    // A batch of the newest alone, then one with an old object again.
    freed.clear();
    auto& shot = s.create("shot");
    probe(shot, "shot");
    s.destroy(&shot);
    engine.frame(1 / 60.f);
    EXPECT_EQ(freed, (std::vector<std::string>{"shot"}));
    freed.clear();
    auto& late = s.create("late");
    probe(late, "late");
    probe(*fillers[0], "first filler");
    s.destroy(&late);
    s.destroy(fillers[0]);
    engine.frame(1 / 60.f);
    EXPECT_EQ(freed, (std::vector<std::string>{"first filler", "late"}));
}

}  // namespace
