// Cached world poses: reads after moves anywhere above, re-parenting, and the watched transforms a move
// queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace {

using engine::Mat4;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// The world matrix composed from the local values, with no cache.
Mat4 worldFromScratch(const SceneObject& o) {
    const Mat4 local = o.transform().localMatrix();
    // The parent's matrix goes on the left, so a child's own pose is applied first and the root's
    // last. The recursion ends at an object without a parent, whose local matrix is its world
    // matrix.
    return o.parent() ? worldFromScratch(*o.parent()) * local : local;
}

TEST(TransformCacheTest, WorldPosesFollowEveryMoveAboveThemInAnyOrderOfMovesAndReads) {
    engine::Scene scene;
    // A fixed seed gives the same moves in every run, so the step named in a failing trace can be
    // reached again.
    engine::Random::seed(7);
    // Two trees, three levels deep.
    std::vector<SceneObject*> all;
    for (int r = 0; r < 2; ++r) {
        SceneObject& root = scene.create("root");
        all.push_back(&root);
        for (int i = 0; i < 2; ++i) {
            SceneObject& mid = scene.create("mid", &root);
            all.push_back(&mid);
            for (int k = 0; k < 2; ++k) all.push_back(&scene.create("leaf", &mid));
        }
    }
    // The result is used as an index into the 14 objects, so the integer range has to leave out
    // its upper bound.
    auto pick = [&] { return all[std::size_t(engine::Random::range(0, int(all.size())))]; };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        SceneObject& o = *pick();
        // Draws 0 to 4: four kinds of move and one read. Reads are therefore scattered among
        // moves, and a pose may have gone stale several times, or not at all, since it was last
        // read.
        switch (engine::Random::range(0, 5)) {
            case 0:
                o.transform().setLocalPosition(
                    {engine::Random::range(-9.f, 9.f), engine::Random::range(-9.f, 9.f), 0});
                break;
            case 1:
                o.transform().setLocalEulerAngles({0, engine::Random::range(0.f, 360.f), 0});
                break;
            case 2:
                o.transform().setPosition({engine::Random::range(-9.f, 9.f), 1, 2});
                break;
            case 3: {
                SceneObject* to = pick();
                // Hanging an object below its own descendant would make a loop, and
                // worldFromScratch() would never return. One draw in four makes the object a root
                // instead, so the trees also split and their number changes.
                if (!o.isAncestorOf(*to)) o.setParent(engine::Random::range(0, 4) == 0 ? nullptr : to);
                break;
            }
            default: {
                const Mat4 want = worldFromScratch(o);
                // Position and direction are read before the full matrix on purpose. After
                // localToWorld() the cache is settled, and these two reads would no longer be
                // tried on a stale transform.
                const Vec3 p = o.transform().position();
                ASSERT_NEAR(p.x, want[3].x, 1e-3f);
                ASSERT_NEAR(p.y, want[3].y, 1e-3f);
                ASSERT_NEAR(p.z, want[3].z, 1e-3f);
                const Vec3 f = o.transform().forward();
                // With w = 0 the translation drops out and only the direction is turned. Both
                // vectors have length 1, so their dot product is 1 when they agree.
                const Vec3 wantF = glm::normalize(Vec3(want * engine::Vec4(engine::math::kForward, 0)));
                ASSERT_NEAR(glm::dot(f, wantF), 1, 1e-3f);
                const Mat4 got = o.transform().localToWorld();  // the full read settles it
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], 1e-3f);
                EXPECT_FALSE(o.transform().worldDirty());
            }
        }
    }
}

TEST(TransformCacheTest, AMoveQueuesTheWatchedTransformsBelowItOnceUntilTheyAreTaken) {
    engine::Scene scene;
    SceneObject& root = scene.create("root");
    SceneObject& mid = scene.create("mid", &root);
    SceneObject& watched = scene.create("watched", &mid);
    SceneObject& other = scene.create("other");
    std::vector<Transform*> moved;
    auto take = [&] {
        // The vector is reused, so each take has to replace what it held. If transforms were
        // appended, the second take would still count 1.
        scene.takeMovedTransforms(moved);
        for (Transform* t : moved) {
            t->queued_ = false;
            t->settle();
        }
        // Counting, rather than looking for a match, also catches a transform that was queued
        // twice.
        return std::count(moved.begin(), moved.end(), &watched.transform());
    };
    watched.transform().watch(true);
    EXPECT_EQ(take(), 1);  // starting to watch queues it
    EXPECT_EQ(take(), 0);

    // Three moves of two different ancestors must still give one entry. The position then adds up
    // to (2, 0, 0) + (0, 1, 0) = (2, 1, 0).
    root.transform().setLocalPosition({1, 0, 0});
    mid.transform().setLocalPosition({0, 1, 0});
    root.transform().setLocalPosition({2, 0, 0});
    EXPECT_EQ(take(), 1);
    EXPECT_EQ(watched.transform().position(), Vec3(2, 1, 0));
    mid.transform().setLocalPosition({0, 3, 0});
    EXPECT_EQ(take(), 1);

    // Moved under another tree, it follows that tree's moves and no longer the old one's.
    watched.setParent(&other, false);
    // The change of parent counts as a move in itself, before either tree has moved.
    EXPECT_EQ(take(), 1);
    root.transform().setLocalPosition({5, 0, 0});
    EXPECT_EQ(take(), 0);
    other.transform().setLocalPosition({0, 0, 4});
    EXPECT_EQ(take(), 1);
    // The watched object's own local position is still zero, so it lands exactly where its new
    // parent is.
    EXPECT_EQ(watched.transform().position(), Vec3(0, 0, 4));

    // Watched twice (a body and a collider), it stays watched until both let go.
    watched.transform().watch(true);
    // Watches are counted: one from the start of the test and one more make two, and this release
    // leaves one.
    watched.transform().watch(false);
    other.transform().setLocalPosition({0, 0, 5});
    EXPECT_EQ(take(), 1);
    watched.transform().watch(false);
    other.transform().setLocalPosition({0, 0, 6});
    EXPECT_EQ(take(), 0);
}

}  // namespace
