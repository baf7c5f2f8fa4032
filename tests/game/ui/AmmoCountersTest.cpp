// The guided-missile button's "out of reach": whether a missile fired now could get to the locked target.
#include <gtest/gtest.h>

#include "game/ui/AmmoCounters.h"

namespace {

using engine::Vec3;

TEST(AmmoCountersTest, ALockIsInReachWhenTheMissileCanTurnToItAndCatchItInItsFlightTime) {
    struct Case {
        const char* what;
        Vec3 at, velocity;
        bool reach;
    };
    // Fired along +z at 150 units a second for 5 s, letting go beyond 60 degrees off its heading.
    const Case cases[] = {
        {"ahead and still", {0, 0, 300}, {0, 0, 0}, true},
        {"ahead, coming closer", {0, 0, 700}, {0, 0, -100}, true},
        {"too far for the flight time", {0, 0, 800}, {0, 0, 0}, false},
        {"running away as fast as the missile", {0, 0, 200}, {0, 0, 150}, false},
        {"running away slower", {0, 0, 200}, {0, 0, 100}, true},
        {"beside the heading, beyond the missile's turn", {300, 0, 100}, {0, 0, 0}, false},
        {"just inside the turn", {100, 0, 200}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::AmmoCounters::inReach(Vec3(0), Vec3(0, 0, 1), c.at, c.velocity, 150, 5, 0.5f),
                  c.reach);
    }
}

}  // namespace
