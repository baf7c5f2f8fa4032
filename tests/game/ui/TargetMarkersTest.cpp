// Target markers: where an enemy's mark goes on screen (or not), and how marks that would overlap merge.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/ui/TargetMarkers.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::TargetMarkers;

TEST(TargetMarkersTest, MarksMergeWhenTheirSquaresWouldOverlapAndGroupsNeverOverlap) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        std::vector<int> counts;  // per group, in order
        // For each point, in input order, the index of the group it went into.
        std::vector<int> owner;
    };
    // A point is compared with the first point of a group, not with its later members: in the
    // chain, 160 is only 30 from 130 but 60 from 100. The limit is strict, so squares exactly 34
    // apart stay separate.
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"apart", {{100, 100}, {200, 100}}, {1, 1}, {0, 1}},
        {"overlapping", {{100, 100}, {120, 110}}, {2}, {0, 0}},
        {"touching squares do not merge", {{100, 100}, {134, 100}}, {1, 1}, {0, 1}},
        {"a pile of four", {{300, 300}, {305, 298}, {290, 310}, {310, 305}}, {4}, {0, 0, 0, 0}},
        // The third overlaps the second but not the first: it starts its own group.
        {"a chain", {{100, 100}, {130, 100}, {160, 100}}, {2, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> owner;
        const auto groups = TargetMarkers::merge(c.points, 34, &owner);
        ASSERT_EQ(groups.size(), c.counts.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].count, c.counts[g]);
            // A group's mark stays on the point that opened it, not on an average, so later
            // members do not move it.
            EXPECT_EQ(groups[g].at, c.points[groups[g].first]);
            for (std::size_t h = g + 1; h < groups.size(); ++h)
                EXPECT_FALSE(std::abs(groups[g].at.x - groups[h].at.x) < 34 &&
                             std::abs(groups[g].at.y - groups[h].at.y) < 34);
        }
        EXPECT_EQ(owner, c.owner);
    }
}

TEST(TargetMarkersTest, AMarkIsPlacedOnlyInFrontOnScreenAndInRange) {
    engine::Engine eng;
    engine::Screen::set(1280, 720);
    auto& camObject = eng.scene().create("Main Camera");
    auto* cam = camObject.addComponent<engine::Camera>();
    eng.frame(1 / 60.f);
    struct Case {
        const char* what;
        Vec3 at;
        bool placed;
    };
    // The camera sits at the origin looking along +z. The point behind it is within range and
    // would project onto the screen centre, so only its depth can rule it out. The one to the side
    // is in front, but about 79 degrees off the view axis.
    const Case cases[] = {
        {"straight ahead", {0, 0, 100}, true},     {"far ahead, within range", {0, 0, 1400}, true},
        {"beyond the range", {0, 0, 1600}, false}, {"behind the camera", {0, 0, -100}, false},
        {"off to the side", {500, 0, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = TargetMarkers::place(*cam, Vec3(0), c.at, 1500, 1280, 720);
        // Ends the test on a mismatch, because the checks below read through p.
        ASSERT_EQ(p.has_value(), c.placed);
        if (c.placed && c.at.x == 0) {
            EXPECT_NEAR(p->x, 640, 1);
            EXPECT_NEAR(p->y, 360, 1);
        }
    }
}

}  // namespace
