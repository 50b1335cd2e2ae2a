// The computer opponent's virtual keys, one call at a time, with the clock
// and the calendar second under the test's control.
#include <gtest/gtest.h>

#include <set>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"

namespace {

// These tests pin down what one step of the computer opponent decides: which ai keys it presses,
// which mode it is in and how its two timers stand. A test sets the shared globals (both players,
// aiMode, aiScratch and deadlines), calls Run and reads the same globals back. Deadlines are
// written as offsets from this start time in milliseconds, so a rule's duration can be read
// straight from an expectation. Modes that end are redrawn from the calendar second, so tests of a
// draw step through many seconds and collect the results.
const int kStart = 100000;

// The state is global, not held in the fixture, so tests that loop over cases call SetUp
// themselves at the top of each pass. Anything a case needs to be different must be set after that
// call, or SetUp overwrites it.
class OutcomeComputer : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::FreshHeroes();
        headless::SetCalendarBase(1700000000);
        headless::SetClock(kStart);
        gameMode = MODE_VS_COMPUTER;
        player2.keyLeft = player2.keyRight = player2.keyJump = 0;
        player2.keyGuard = player2.keyShoot = player2.keyAttack = 0;
        player1.posY = player2.posY = 300;
        // A mode already under way, far from its end, with no action due.
        aiScratch.aiModeArmed = 1;
        // A set flag with a deadline still ahead means the step neither starts the action timer
        // nor fires it. Tests that want to see the timer being started clear this flag first;
        // tests that want the action to fire move the deadline into the past.
        aiScratch.aiActionPending = 1;
        deadlines[DL_AI_MODE] = kStart + 4000;
        deadlines[DL_AI_ACTION] = kStart + 400;
    }
    // Player 2 to the right of player 1 (facing left) or to its left.
    static void Place(float computerX, double dist, bool facingLeft) {
        // The distance is measured from the computer towards the side it faces, so the players end
        // up facing each other. With computerX 300 and dist 70, player 1 stands at 230 when the
        // computer faces left and at 370 when it faces right.
        player2.posX = computerX;
        player2.facingLeft = facingLeft ? 1 : 0;
        player1.posX = (float)(facingLeft ? computerX - dist : computerX + dist);
        player1.facingLeft = facingLeft ? 0 : 1;
    }
    static void Run() { RunComputerOpponent(player2); }
};

TEST_F(OutcomeComputer, ReachIsSeventyPixelsInclusive) {
    struct Case {
        const char* name;
        int mode;
        bool facingLeft;
        double dist;
        bool walks;
        int actionMs;
    } cases[] = {
        {"closeInLeftAt70", AI_CLOSE_IN, true, 70, false, 500},
        {"closeInLeftAt70.5", AI_CLOSE_IN, true, 70.5, true, 0},
        {"closeInRightAt70", AI_CLOSE_IN, false, 70, false, 500},
        {"closeInRightAt70.5", AI_CLOSE_IN, false, 70.5, true, 0},
        {"rushLeftAt70", AI_RUSH, true, 70, false, 100},
        {"rushRightAt70.5", AI_RUSH, false, 70.5, true, 0},
    };
    // The 70 and 70.5 pairs sit on either side of the limit. Halves are exact in a float, so 300 -
    // 70.5 gives 229.5 with no rounding to blur the boundary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        aiMode = c.mode;
        aiScratch.aiActionPending = 0;
        // The attack key starts pressed so that a release can be told apart from a key that was
        // never touched.
        player2.aiAttack = 1;
        Place(300, c.dist, c.facingLeft);
        Run();
        // Naming the keys by direction lets one set of expectations serve both facings: a computer
        // facing left walks towards its opponent with the left key.
        int towards = c.facingLeft ? player2.aiLeft : player2.aiRight;
        int away = c.facingLeft ? player2.aiRight : player2.aiLeft;
        EXPECT_EQ(towards, c.walks ? 1 : 0);
        EXPECT_EQ(away, 0);
        if (c.walks) {
            // Walking arms nothing; the old action deadline is still ahead.
            EXPECT_EQ(aiScratch.aiActionPending, 0);
            EXPECT_EQ(player2.aiAttack, 1);
            EXPECT_EQ(deadlines[DL_AI_ACTION], kStart + 400);
        } else {
            EXPECT_EQ(aiScratch.aiActionPending, 1);
            EXPECT_EQ(player2.aiAttack, 0);   // released until the swing is due
            EXPECT_EQ(deadlines[DL_AI_ACTION], kStart + c.actionMs);
        }
        EXPECT_EQ(player2.aiJump, 0);
    }
}

TEST_F(OutcomeComputer, StandingInReachSwingsOneFrameAtATime) {
    aiMode = AI_CLOSE_IN;
    aiScratch.aiActionPending = 0;
    Place(300, 50, true);
    Run();   // arms for 500 ms
    EXPECT_EQ(player2.aiAttack, 0);
    // At exactly the deadline nothing fires yet. The clock has to be past it, which is why the
    // swing comes at 501 and not at 500.
    headless::SetClock(kStart + 500);
    Run();
    EXPECT_EQ(player2.aiAttack, 0);
    headless::SetClock(kStart + 501);
    Run();   // pending, so no re-arm; the action fires
    EXPECT_EQ(player2.aiAttack, 1);
    EXPECT_EQ(aiScratch.aiActionPending, 0);
    // Firing cleared the pending flag, so the next step starts a new wait and lets go of the key.
    // The swing therefore lasts a single step, and the new deadline counts from this step, 517 +
    // 500, not from the old deadline.
    headless::SetClock(kStart + 517);
    Run();   // re-armed and released
    EXPECT_EQ(player2.aiAttack, 0);
    EXPECT_EQ(deadlines[DL_AI_ACTION], kStart + 517 + 500);
}

TEST_F(OutcomeComputer, KeepAwayBounds) {
    struct Case {
        const char* name;
        bool facingLeft;
        float x;
        double dist;
        int walkAway;     // expected back-off key: 1, 0, or -1 for "unchanged"
        bool arms;
    } cases[] = {
        {"leftNearBacksOff", true, 500, 100, 1, false},
        {"leftNearAt199.5", true, 500, 199.5, 1, false},
        {"leftAt550Unchanged", true, 550, 100, -1, false},
        {"leftAt550At199Unchanged", true, 550, 199, -1, false},
        {"leftPast550Stops", true, 551, 100, 0, true},
        {"leftFarStops", true, 300, 250, 0, true},
        {"leftAt200Stops", true, 300, 200, 0, true},
        {"rightNearBacksOff", false, 150, 100, 1, false},
        {"rightAt90Unchanged", false, 90, 100, -1, false},
        {"rightAt90At199Unchanged", false, 90, 199, -1, false},
        {"rightAt90At199.5Stops", false, 90, 199.5, 0, true},
        {"rightBelow90Stops", false, 89, 100, 0, true},
        {"rightFarStops", false, 300, 250, 0, true},
    };
    // Each case runs with the back-off key first up and then down. Only so can "unchanged" be told
    // from a step that writes 0 or 1: at x 550 the key must come out as it went in, both times.
    for (int prior = 0; prior <= 1; prior++) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " prior " << prior);
            SetUp();
            aiMode = AI_KEEP_AWAY;
            aiScratch.aiActionPending = 0;
            // The key to retreat is the one opposite to the facing. This is a reference into
            // player2, so it shows the value after Run as well as setting the one before.
            int& away = c.facingLeft ? player2.aiRight : player2.aiLeft;
            away = prior;
            player2.aiShoot = 1;
            Place(c.x, c.dist, c.facingLeft);
            Run();
            EXPECT_EQ(away, c.walkAway < 0 ? prior : c.walkAway);
            EXPECT_EQ(aiScratch.aiActionPending, c.arms ? 1 : 0);
            EXPECT_EQ(player2.aiShoot, c.arms ? 0 : 1);
            if (c.arms) {
                EXPECT_EQ(deadlines[DL_AI_ACTION], kStart + 1000);
            }
        }
    }
}

TEST_F(OutcomeComputer, KeepAwayActionTurnsBothAndShoots) {
    aiMode = AI_KEEP_AWAY;
    Place(400, 300, true);
    // Facings out of date: the action puts them right before shooting.
    player1.facingLeft = 1;
    player2.facingLeft = 0;
    // The fixture already left the action pending, so moving its deadline one millisecond into the
    // past makes it fire in this step.
    deadlines[DL_AI_ACTION] = kStart - 1;
    Run();
    EXPECT_EQ(player1.facingLeft, 0);
    EXPECT_EQ(player2.facingLeft, 1);
    EXPECT_EQ(player2.aiShoot, 1);
    EXPECT_EQ(aiScratch.aiActionPending, 0);
}

TEST_F(OutcomeComputer, OutOfMagicKeepAwaySwitchesToCloseIn) {
    aiMode = AI_KEEP_AWAY;
    // One point of magic is too little to stay in keep-away. The switch happens early in the step,
    // yet the rest of the step still follows keep-away, which is why a 1000 ms shot wait appears
    // below although the mode already reads close-in.
    player2.mp = 1;
    player2.aiLeft = player2.aiRight = 1;
    Place(400, 300, true);   // far: the rest of this keep-away frame arms a shot
    Run();
    EXPECT_EQ(aiMode, AI_CLOSE_IN);
    EXPECT_EQ(aiScratch.aiModeArmed, 0);
    EXPECT_EQ(player2.aiLeft, 0);
    EXPECT_EQ(player2.aiRight, 0);
    EXPECT_EQ(aiScratch.aiActionPending, 1);
    EXPECT_EQ(deadlines[DL_AI_ACTION], kStart + 1000);

    // The switch only cleared the armed flag. The new mode gets its own time limit in the
    // following step, so it counts from kStart + 16 and replaces the deadline left over from
    // keep-away.
    headless::SetClock(kStart + 16);
    Run();
    EXPECT_EQ(aiScratch.aiModeArmed, 1);
    EXPECT_EQ(deadlines[DL_AI_MODE], kStart + 16 + 5000);   // a fresh close-in
    EXPECT_EQ(player2.aiLeft, 1);
}

TEST_F(OutcomeComputer, ModeDurationsWhenEntered) {
    struct Case {
        const char* name;
        int mode, level, mp;
        int duration;
    } cases[] = {
        {"closeIn", AI_CLOSE_IN, 1, 15, 5000},
        {"keepAway", AI_KEEP_AWAY, 1, 15, 5000},
        {"pressStrong", AI_PRESS, 2, 15, 5000},
        {"pressLevel1", AI_PRESS, 1, 100, 2000},
        {"pressLowMp", AI_PRESS, 5, 14, 2000},
        {"rush", AI_RUSH, 1, 15, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        aiMode = c.mode;
        // With the flag clear, the step must set a new deadline even though the fixture's old one,
        // 4000 ms ahead, has not run out.
        aiScratch.aiModeArmed = 0;
        player2.level = c.level;
        player2.mp = c.mp;
        Place(300, 100, true);
        Run();
        EXPECT_EQ(aiScratch.aiModeArmed, 1);
        EXPECT_EQ(deadlines[DL_AI_MODE], kStart + c.duration);
        EXPECT_EQ(aiMode, c.mode);   // never ends in its first frame
    }
}

TEST_F(OutcomeComputer, PressActsWithTheCharactersOwnKey) {
    struct Case {
        const char* name;
        int character;
        bool shoots;
    } cases[] = {
        {"wizardShoots", CHAR_WIZARD, true},
        {"bossShoots", CHAR_BOSS, true},
        {"heroSwings", CHAR_HERO, false},
        {"golemSwings", CHAR_GOLEM, false},
    };
    for (const auto& c : cases) {
        for (bool facingLeft : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (facingLeft ? " left" : " right"));
            SetUp();
            aiMode = AI_PRESS;
            player2.character = c.character;
            deadlines[DL_AI_ACTION] = kStart - 1;   // due, with the timer pending
            Place(300, 150, facingLeft);
            Run();
            EXPECT_EQ(player2.aiShoot, c.shoots ? 1 : 0);
            EXPECT_EQ(player2.aiAttack, c.shoots ? 0 : 1);
            EXPECT_EQ(facingLeft ? player2.aiLeft : player2.aiRight, 1);
            // The flag stays clear even facing left, where press starts a wait while walking.
            // Starting comes before firing within a step, so a wait that has just fired is not
            // started again until the next one.
            EXPECT_EQ(aiScratch.aiActionPending, 0);
        }
    }
}

TEST_F(OutcomeComputer, PressArmsWhileWalkingOnlyFacingLeft) {
    for (bool facingLeft : {true, false}) {
        SCOPED_TRACE(facingLeft);
        SetUp();
        aiMode = AI_PRESS;
        // Distance 150 is out of reach, so the computer walks in both passes and the facing is the
        // only difference. Starting the wait also releases the attack key, which is why that key
        // follows the flag.
        aiScratch.aiActionPending = 0;
        player2.aiAttack = 1;
        Place(300, 150, facingLeft);
        Run();
        EXPECT_EQ(facingLeft ? player2.aiLeft : player2.aiRight, 1);
        EXPECT_EQ(aiScratch.aiActionPending, facingLeft ? 1 : 0);
        EXPECT_EQ(player2.aiAttack, facingLeft ? 0 : 1);
    }
}

TEST_F(OutcomeComputer, ModeEndDrawsAgainAndSparesTheShootKey) {
    std::set<int> seen;
    for (int second = 0; second < 40; second++) {
        SetUp();
        // This has to come after SetUp, which puts the calendar back to its base second and would
        // make all forty draws the same.
        headless::SetCalendarBase(1700000000 + second);
        aiMode = AI_RUSH;
        deadlines[DL_AI_MODE] = kStart - 1;
        // All four keys start pressed, so the expectations show which ones the end of a mode
        // releases: both walk keys and attack, but not shoot.
        player2.aiLeft = player2.aiRight = player2.aiAttack = player2.aiShoot = 1;
        Place(300, 50, true);
        Run();
        EXPECT_EQ(aiScratch.aiModeArmed, 0);
        EXPECT_EQ(aiScratch.aiActionPending, 0);
        EXPECT_EQ(player2.aiLeft, 0);
        EXPECT_EQ(player2.aiRight, 0);
        EXPECT_EQ(player2.aiAttack, 0);
        EXPECT_EQ(player2.aiShoot, 1);
        ASSERT_GE(aiMode, AI_CLOSE_IN);
        ASSERT_LE(aiMode, AI_RUSH);
        seen.insert(aiMode);

        // Within the same second the draw repeats.
        int first = aiMode;
        SetUp();
        headless::SetCalendarBase(1700000000 + second);
        // The clock moves on by 900 ms while the calendar base stays put, so the draw must not
        // depend on milliseconds.
        headless::SetClock(kStart + 900);
        aiMode = AI_RUSH;
        deadlines[DL_AI_MODE] = kStart - 1;
        Place(300, 50, true);
        Run();
        EXPECT_EQ(aiMode, first);
    }
    EXPECT_EQ(seen.size(), 4u);   // forty seconds bring up every mode
}

TEST_F(OutcomeComputer, StrongPlayer1IsNeverApproachedGently) {
    // Level 2 is not yet strong: only above it does the gentle approach go.
    struct Case {
        int level;
        // Whether close-in turns up at least once in the forty draws. Rush is expected at every
        // level, which shows that the draw still took place when close-in is missing.
        bool closeInDrawn;
    } cases[] = {{2, true}, {3, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player 1 level " << c.level);
        std::set<int> seen;
        for (int second = 0; second < 40; second++) {
            SetUp();
            headless::SetCalendarBase(1700000000 + second);
            player1.level = c.level;
            aiMode = AI_PRESS;
            deadlines[DL_AI_MODE] = kStart - 1;
            Place(300, 150, true);
            Run();
            seen.insert(aiMode);
        }
        EXPECT_EQ(seen.count(AI_CLOSE_IN), c.closeInDrawn ? 1u : 0u);
        EXPECT_EQ(seen.count(AI_RUSH), 1u);
    }
}

TEST_F(OutcomeComputer, KnockDownRedrawsTheMode) {
    struct Case {
        const char* name;
        int mp;
        int knockDownLeft;   // ms until the computer's knock-down ends
        bool redraws;
    } cases[] = {
        {"noMagicAlwaysRush", 1, 2500, true},
        {"withMagic", 15, 2500, true},
        {"exactlyOneSecondLeft", 15, 1000, false},
        {"lastSecond", 1, 600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        for (int second = 0; second < 20; second++) {
            SetUp();
            headless::SetCalendarBase(1700000000 + second);
            // Press is not among the modes this redraw can give, so finding it afterwards means
            // that no redraw happened.
            aiMode = AI_PRESS;
            player2.mp = c.mp;
            player2.stagger = 100;
            deadlines[DL_P2_KNOCKDOWN] = kStart + c.knockDownLeft;
            player2.aiLeft = player2.aiRight = player2.aiAttack = player2.aiShoot = 1;
            Place(300, 150, true);
            Run();
            seen.insert(aiMode);
            if (!c.redraws) {
                EXPECT_EQ(aiMode, AI_PRESS);
                EXPECT_EQ(aiScratch.aiModeArmed, 1);
                continue;
            }
            EXPECT_EQ(aiScratch.aiModeArmed, 0);
            EXPECT_EQ(aiScratch.aiActionPending, 0);
            EXPECT_EQ(player2.aiLeft, 0);
            EXPECT_EQ(player2.aiRight, 0);
            // Only the walk keys are let go.
            EXPECT_EQ(player2.aiShoot, 1);
            EXPECT_EQ(player2.aiAttack, 1);
        }
        if (!c.redraws) continue;
        if (c.mp < 2) {
            EXPECT_EQ(seen, std::set<int>{AI_RUSH});
        } else {
            EXPECT_EQ(seen, (std::set<int>{AI_KEEP_AWAY, AI_RUSH}));
        }
    }
}

TEST_F(OutcomeComputer, KnockDownDrawOutlastsTheModeEnd) {
    // Several rules want to set the mode in this one step: the mode's time is up, keep-away lacks
    // magic, and the knock-down has 2500 ms left. The knock-down has the last word, and with 1
    // magic it can only give rush, so a single second is enough here.
    player2.mp = 1;
    aiMode = AI_KEEP_AWAY;
    deadlines[DL_AI_MODE] = kStart - 1;
    deadlines[DL_P2_KNOCKDOWN] = kStart + 2500;
    Place(300, 150, true);
    Run();
    EXPECT_EQ(aiMode, AI_RUSH);
}

TEST_F(OutcomeComputer, GuardsForTwoSecondsAfterASwingWhenLow) {
    struct Case {
        const char* name;
        int hp;
        bool guards;
    } cases[] = {{"hp19", 19, true}, {"hp20", 20, false}, {"hp1", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        aiMode = AI_CLOSE_IN;
        player2.hp = c.hp;
        Place(300, 150, true);
        Run();
        // Low health alone does not raise the guard; it takes a swing by player 1.
        EXPECT_EQ(player2.aiGuard, 0);

        // Player 1 swings for three frames; the guard holds 2000 ms past the last.
        for (int f = 1; f <= 3; f++) {
            // Each step with player 1 attacking pushes the end of the guard out again. Counted
            // from the first swing it would end at kStart + 2016, but the check below at kStart +
            // 48 + 1999 = kStart + 2047 still expects it up.
            player1.attacking = 1;
            headless::SetClock(kStart + 16 * f);
            Run();
            EXPECT_EQ(player2.aiGuard, c.guards ? 1 : 0);
        }
        player1.attacking = 0;
        int last = kStart + 48;
        headless::SetClock(last + 1999);
        Run();
        EXPECT_EQ(player2.aiGuard, c.guards ? 1 : 0);
        // Unlike the action timer, which waits until the clock is past its deadline, the guard is
        // already down at exactly 2000 ms.
        headless::SetClock(last + 2000);
        Run();
        EXPECT_EQ(player2.aiGuard, 0);
    }
}

}  // namespace
