// The short soak: seeded battles against the computer on the real stage,
// each with one of four kinds of player 1, until a knock-out or ten minutes
// of game time. No fighter ever leaves the screen or the ground, and every
// battle ends (test.sh runs the long soak, tests/soak/arena_soak.cpp).
#include <gtest/gtest.h>

#include "tests/support/arena_soak.h"

namespace {

TEST(ArenaSoak, SeededBattlesAgainstTheComputerAllEndOnTheStage) {
    int knockOuts[arena::BEHAVIOURS] = {}, battles[arena::BEHAVIOURS] = {};
    for (int seed = 0; seed < 100; seed++) {
        arena::SoakResult r = arena::SoakBattle(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", player 1 " << arena::BehaviourName(r.behaviour)
                                        << ", " << r.p1.name << " against " << r.p2.name << " at " << r.fps
                                        << " fps");
        battles[r.behaviour]++;
        knockOuts[r.behaviour] += r.knockedOut;
        EXPECT_EQ(r.faults, 0) << r.firstFault;
        EXPECT_TRUE(r.knockedOut || r.guardStalemate) << "no knock-out in " << r.seconds << " s";
    }
    for (int b = 0; b < arena::BEHAVIOURS; b++) {
        EXPECT_EQ(battles[b], 25);
        EXPECT_GE(knockOuts[b], 24) << arena::BehaviourName(b);
    }
}

}  // namespace
