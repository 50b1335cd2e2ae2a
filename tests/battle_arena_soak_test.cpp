// The short soak: seeded battles against the computer on the real stage,
// each with one of four kinds of player 1, until a knock-out or ten minutes
// of game time. No fighter ever leaves the screen or the ground, and every
// battle ends (test.sh runs the long soak, tests/soak/arena_soak.cpp).
#include <gtest/gtest.h>

#include <vector>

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

// The computer never jumps, so every ledge must be low enough for it to
// fight a player 1 who stands there: it stops within 70 px and swings (or
// punches) from the ground below; shots alone run out with its mp. Player 1
// stands on a ledge and climbs back whenever it is knocked off; the
// computer must still win.
TEST(ArenaSoak, TheComputerBeatsAPlayerWhoKeepsToALedge) {
    std::vector<MapSegment> ledges;
    {
        arena::Battle probe(MODE_VS_COMPUTER, arena::kHero, arena::kHero, 60);
        for (int i = 0; i < mapSegmentCount; i++)
            if (arena::IsFloor(mapSegments[i]) && mapSegments[i].y1 < probe.Lowest() - 1) ledges.push_back(mapSegments[i]);
    }
    ASSERT_FALSE(ledges.empty());
    for (const MapSegment& l : ledges)
        for (arena::Choice cpu : {arena::kHero, arena::kWizard, arena::kGolem, arena::kEliteHero, arena::kBoss}) {
            SCOPED_TRACE(testing::Message() << "ledge at x " << l.x1 << "-" << l.x2 << ", computer " << cpu.name);
            arena::Battle b(MODE_VS_COMPUTER, arena::kHero, cpu, 60);
            float middle = (l.x1 + l.x2) / 2;
            long long onLedgeFrames = 0, firstOnLedge = -1;
            int hitsOnLedge = 0;
            while (b.Frames() < 600 * 60 && !b.KnockedOut()) {
                float feet = player1.posY + 26.0f;
                bool onLedge = player1.onGround == 1 && player1.posX >= l.x1 && player1.posX < l.x2 &&
                               feet <= l.y1 && feet > l.y1 - 9;
                if (onLedge) {
                    if (firstOnLedge < 0) firstOnLedge = b.Frames();
                    onLedgeFrames++;
                    arena::ReleaseKeys(player1);
                } else {
                    // Under the ledge's middle, then straight up onto it.
                    bool under = arena::WalkTo(player1, middle) && player1.onGround == 1 && player1.jumping == 0;
                    headless::SetKey(arena::kP1Keys.jump, under && b.Frames() % 8 < 4);
                }
                int hp = player1.hp;
                b.Step();
                if (onLedge && player1.hp < hp) hitsOnLedge++;
            }
            EXPECT_TRUE(b.KnockedOut()) << "no knock-out in 10 minutes";
            EXPECT_EQ(player1.hp, 0);
            ASSERT_GE(firstOnLedge, 0) << "player 1 never got onto the ledge";
            EXPECT_GT(hitsOnLedge, 0);
            EXPECT_GT(onLedgeFrames * 2, b.Frames() - firstOnLedge) << "player 1 was off the ledge most of the time";
            EXPECT_EQ(b.Faults(), 0);
        }
}

}  // namespace
