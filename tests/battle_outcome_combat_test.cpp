// Hits, guarding, shot effects, poison, stagger, knock-down, level-ups and
// the screen limits, one combat step at a time on the headless backend.
#include <gtest/gtest.h>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"

namespace {

// Drives ResolveCombat one step at a time and checks hp, stagger, deadlines, statuses, hit counts
// and sounds after it. Swing and Shoot put a blade or shot on the opponent, and Step or StepAt
// then resolves it. A hit adds 1 to stagger; the step then raises an odd count to the next even
// one and times a 500 ms recovery, while 7 becomes 100, a knock-down of 3000 ms. Only one
// fighter's count moves on per step, player 1 first. The clock moves only when a test sets it.
const int kStart = 100000;   // far from 0, so unarmed slots read as passed
// The handles differ so that Plays can tell the three sounds apart.
const int kHitSound = 71, kGuardSound = 72, kLevelUpSound = 73;
const int kS = 31, kDown = 208;

class OutcomeCombat : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::FreshHeroes();
        // Face to face, 100 px apart, as the frame leaves them before combat.
        player1.posX = 200; player1.posY = 300; player1.facingLeft = 0;
        player2.posX = 300; player2.posY = 300; player2.facingLeft = 1;
        hitSound = kHitSound;
        guardSound = kGuardSound;
        levelUpSound = kLevelUpSound;
        headless::SetClock(kStart);
    }

    // Goes by address, so it needs a reference to player1 or player2 itself; a copy of player 1
    // would be taken for player 2.
    static Fighter& Other(Fighter& f) { return &f == &player1 ? player2 : player1; }
    static Projectile& ShotOf(Fighter& f) { return &f == &player1 ? player1Shot : player2Shot; }

    // A blade held straight through the defender's body centre.
    static void Swing(Fighter& attacker) {
        Fighter& target = Other(attacker);
        attacker.attacking = 1;
        attacker.weaponLine = MapSegment{target.posX - 10, target.posY, target.posX + 10,
                                         target.posY, 0};
    }
    // Puts the shot on the target's centre, so it hits in the next step without having to fly.
    // Step does not clear shots: one that hits nothing stays active until the test removes it.
    static void Shoot(Fighter& attacker, int kind) {
        Fighter& target = Other(attacker);
        Projectile& shot = ShotOf(attacker);
        shot.active = 1;
        shot.posX = target.posX;
        shot.posY = target.posY;
        shot.kind = kind;
    }
    // One combat step; then the swings end, as the control step would end them.
    static void Step() {
        ResolveCombat();
        player1.weaponLine = MapSegment{};
        player2.weaponLine = MapSegment{};
    }
    static void StepAt(int ms) {
        headless::SetClock(ms);
        Step();
    }
    // Every combat sound plays once, in the background, from its start.
    static int Plays(int handle) {
        int n = 0;
        for (const auto& s : headless::Sounds())
            if (s.op == headless::SND_PLAY && s.handle == handle) {
                EXPECT_EQ(s.type, 1);
                EXPECT_EQ(s.restart, 1);
                n++;
            }
        return n;
    }
};

// ---- One hit, stagger and recovery ------------------------------------------

struct VictimCase {
    const char* name;
    bool victimIsPlayer1;
    // The same player's knock-down slot is this number minus 2, and the tests below rely on that
    // distance.
    int recoverSlot;
};

class OutcomeCombatVictim : public OutcomeCombat,
                            public ::testing::WithParamInterface<VictimCase> {};

TEST_P(OutcomeCombatVictim, OneUnguardedHitStaggersForHalfASecond) {
    Fighter& victim = GetParam().victimIsPlayer1 ? player1 : player2;
    Fighter& attacker = Other(victim);
    float x = victim.posX;
    int hp = victim.hp;

    Swing(attacker);
    Step();

    // Without a guard the full damage comes off; defence plays no part.
    EXPECT_EQ(victim.hp, hp - attacker.meleeDamage);
    EXPECT_EQ(victim.stagger, 2);
    EXPECT_EQ(deadlines[GetParam().recoverSlot], kStart + 500);
    EXPECT_EQ(attacker.hitsLanded, 1);
    EXPECT_EQ(attacker.attacking, 0);
    EXPECT_EQ(Plays(kHitSound), 1);
    EXPECT_EQ(Plays(kGuardSound), 0);
    // Pushed 5 px backwards from its facing, away from the attacker.
    EXPECT_FLOAT_EQ(victim.posX, victim.facingLeft ? x + 5 : x - 5);

    // A deadline has passed only when the elapsed time is above 0. At 500 ms it is exactly 0, so
    // the stagger has to hold for one more millisecond.
    StepAt(kStart + 500);   // reached, but not passed
    EXPECT_EQ(victim.stagger, 2);
    StepAt(kStart + 501);
    EXPECT_EQ(victim.stagger, 0);
}

TEST_P(OutcomeCombatVictim, FourQuickHitsKnockDownForThreeSeconds) {
    Fighter& victim = GetParam().victimIsPlayer1 ? player1 : player2;
    Fighter& attacker = Other(victim);
    int knockSlot = GetParam().recoverSlot - 2;
    // The counts step through 1 to 2, 3 to 4 and 5 to 6; the fourth hit makes 7, which turns into
    // 100.
    const int expected[] = {2, 4, 6, 100};
    for (int i = 0; i < 4; i++) {
        // Hits at 0, 400, 800 and 1200 move the recovery to 500, 900 and 1300, so each one comes
        // before the count is cleared.
        headless::SetClock(kStart + 400 * i);   // each within 500 ms of the last
        Swing(attacker);
        Step();
        EXPECT_EQ(victim.stagger, expected[i]) << "hit " << i + 1;
    }
    int downAt = kStart + 1200;
    EXPECT_EQ(deadlines[knockSlot], downAt + 3000);

    // Knocked down: neither blade nor shot touches it, and the shot flies on.
    int hp = victim.hp;
    Swing(attacker);
    Shoot(attacker, SHOT_PLAIN);
    StepAt(downAt + 100);
    EXPECT_EQ(victim.hp, hp);
    EXPECT_EQ(ShotOf(attacker).active, 1);
    // Removed by hand, as it would otherwise hit the victim once it can be hit again.
    ShotOf(attacker).active = 0;

    StepAt(downAt + 3000);
    EXPECT_EQ(victim.stagger, 100);
    StepAt(downAt + 3001);
    EXPECT_EQ(victim.stagger, 0);
}

TEST_P(OutcomeCombatVictim, AHitAfterTheRecoveryStartsCountingAgain) {
    Fighter& victim = GetParam().victimIsPlayer1 ? player1 : player2;
    Fighter& attacker = Other(victim);
    Swing(attacker);
    Step();
    Swing(attacker);
    StepAt(kStart + 400);
    EXPECT_EQ(victim.stagger, 4);
    // The recovery ran out at 900, but the count is settled first: 4 becomes 5 and then 6, and the
    // recovery moves to 901 + 500 = 1401. The same step therefore clears nothing, and the quiet
    // step at 1402 does.
    Swing(attacker);
    StepAt(kStart + 901);   // first frame after the 500 ms: the hit still counts
    EXPECT_EQ(victim.stagger, 6);
    StepAt(kStart + 1402);  // a quiet frame after the next 500 ms
    EXPECT_EQ(victim.stagger, 0);
    Swing(attacker);
    StepAt(kStart + 1420);
    EXPECT_EQ(victim.stagger, 2);
    // Four hits landed in all, but the break between the third and the fourth means that the
    // knock-down timer was never armed.
    EXPECT_EQ(deadlines[GetParam().recoverSlot - 2], 0);
}

TEST_P(OutcomeCombatVictim, FourthHitInTheFrameTheRecoveryRunsOutStillKnocksDown) {
    Fighter& victim = GetParam().victimIsPlayer1 ? player1 : player2;
    Fighter& attacker = Other(victim);
    for (int i = 0; i < 3; i++) {
        Swing(attacker);
        StepAt(kStart + 400 * i);
    }
    ASSERT_EQ(victim.stagger, 6);
    // The third count set the recovery to kStart + 1300; the fourth hit comes
    // in the first frame past it. At 7 the recovery no longer applies.
    Swing(attacker);
    StepAt(kStart + 1301);
    EXPECT_EQ(victim.stagger, 100);
    EXPECT_EQ(deadlines[GetParam().recoverSlot - 2], kStart + 1301 + 3000);
}

// The names returned here become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, OutcomeCombatVictim,
                         ::testing::Values(VictimCase{"Player1", true, DL_P1_RECOVER},
                                           VictimCase{"Player2", false, DL_P2_RECOVER}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Same-frame settling: player 1 first -------------------------------------

TEST_F(OutcomeCombat, BothHitInOneFrameOnlyPlayer1Advances) {
    // Player 1's count takes the step's only turn, so player 2 is left on an odd number. What
    // becomes of it depends on its recovery: if that has passed the hit is lost, and if it is
    // still ahead 2 + 1 = 3 waits and becomes 4 in the next step.
    struct Case {
        const char* name;
        bool player2AlreadyStaggered;
        int player2After;        // in the frame of the hits
        int player2NextFrame;
    } cases[] = {
        // Its recovery has long passed, so step 8 wipes the uncounted hit.
        {"fresh", false, 0, 0},
        {"staggered", true, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, so a loop over cases has to call it again to
        // get fresh fighters, clock and sounds.
        SetUp();
        if (c.player2AlreadyStaggered) {
            player2.stagger = 2;
            deadlines[DL_P2_RECOVER] = kStart + 300;
        }
        Swing(player1);
        Swing(player2);
        Step();
        EXPECT_EQ(player1.stagger, 2);
        EXPECT_EQ(player2.stagger, c.player2After);
        StepAt(kStart + 16);
        EXPECT_EQ(player2.stagger, c.player2NextFrame);
    }
}

// The count moves on only from an odd number. Two hits in one step go from even to even, so
// neither a new recovery nor a knock-down follows, although both hits count for the attacker.
TEST_F(OutcomeCombat, TwoHitsInOneFrameSkipTheCount) {
    struct Case {
        const char* name;
        int before;
        bool recoveryAhead;
        int after;
    } cases[] = {
        {"from0", 0, false, 0},   // even and no recovery timed: back to 0 at once
        {"from6", 6, true, 8},    // past 7 without landing on it: no knock-down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player2.stagger = c.before;
        deadlines[DL_P2_RECOVER] = c.recoveryAhead ? kStart + 200 : 0;
        Shoot(player1, SHOT_PLAIN);
        Swing(player1);
        Step();
        EXPECT_EQ(player2.stagger, c.after);
        EXPECT_EQ(player1.hitsLanded, 2);
        // The recovery keeps its old time, because only a counted hit moves it.
        EXPECT_EQ(deadlines[DL_P2_RECOVER], c.recoveryAhead ? kStart + 200 : 0);
    }
    // 8 is stuck: the recovery only clears values below 7.
    StepAt(kStart + 5000);
    // Goes on from the state of the last case, so the row that ends at 8 has to stay last in the
    // table.
    EXPECT_EQ(player2.stagger, 8);
    EXPECT_EQ(deadlines[DL_P2_KNOCKDOWN], 0);
}

TEST_F(OutcomeCombat, BothReachSevenTogetherPlayer2FallsAFrameLater) {
    player1.stagger = 6;
    player2.stagger = 6;
    deadlines[DL_P1_RECOVER] = deadlines[DL_P2_RECOVER] = kStart + 300;
    Swing(player1);
    Swing(player2);
    Step();
    EXPECT_EQ(player1.stagger, 100);
    EXPECT_EQ(deadlines[DL_P1_KNOCKDOWN], kStart + 3000);
    // A 7 is not lost while it waits, because the recovery clears only values below 7.
    EXPECT_EQ(player2.stagger, 7);

    StepAt(kStart + 20);
    EXPECT_EQ(player2.stagger, 100);
    // The three seconds run from the step in which the count turned to 100, not from the hit 20 ms
    // earlier.
    EXPECT_EQ(deadlines[DL_P2_KNOCKDOWN], kStart + 20 + 3000);
}

// Standing up shares the rule of one fighter per step: both timers have passed by 1 ms, yet player
// 2 needs a second step at the same clock time.
TEST_F(OutcomeCombat, BothStandUpOnePerFrame) {
    player1.stagger = player2.stagger = 100;
    deadlines[DL_P1_KNOCKDOWN] = deadlines[DL_P2_KNOCKDOWN] = kStart - 1;
    Step();
    EXPECT_EQ(player1.stagger, 0);
    EXPECT_EQ(player2.stagger, 100);
    Step();
    EXPECT_EQ(player2.stagger, 0);
}

// ---- Guarding ------------------------------------------------------------------

TEST_F(OutcomeCombat, GuardedHits) {
    struct Case {
        const char* name;
        bool shot;
        int kind;
        int damage;       // the attacker's damage for this hit
        int defence;
        int hpLost;
    } cases[] = {
        {"bladeAtDefence", false, SHOT_PLAIN, 2, 2, 0},
        {"bladeBelowDefence", false, SHOT_PLAIN, 1, 3, 0},
        {"bladeAboveDefence", false, SHOT_PLAIN, 4, 1, 3},
        {"slowingShotAtDefence", true, SHOT_SLOWING, 2, 2, 0},
        {"fistShotStillTakes18", true, SHOT_FIST, 1, 2, 18},
        {"fistShotAboveDefence", true, SHOT_FIST, 5, 2, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        headless::SetKey(kDown, true);
        player2.defence = c.defence;
        if (c.shot) {
            player1.shotDamage = c.damage;
            Shoot(player1, c.kind);
        } else {
            player1.meleeDamage = c.damage;
            Swing(player1);
        }
        Step();
        EXPECT_EQ(player2.hp, 50 - c.hpLost);
        EXPECT_EQ(Plays(kGuardSound), 1);
        EXPECT_EQ(Plays(kHitSound), 0);
        // A guarded hit adds nothing to the defender's stagger or to the attacker's count towards
        // a level.
        EXPECT_EQ(player2.stagger, 0);
        EXPECT_EQ(player1.hitsLanded, 0);
        EXPECT_FLOAT_EQ(player2.posX, 305);   // knocked back all the same
        if (c.shot) {
            EXPECT_EQ(player1Shot.active, 0);
            // A spent shot goes back to the plain kind, so the next one does not inherit its
            // effect.
            EXPECT_EQ(player1Shot.kind, SHOT_PLAIN);
        } else {
            EXPECT_EQ(player1.attacking, 0);
        }
        // The guard lowers only the damage; the slowing effect gets through even when no hp is
        // lost.
        EXPECT_EQ(player2Slowed, c.kind == SHOT_SLOWING ? 1 : 0);
        // Let go again so that no held key reaches the next case.
        headless::SetKey(kDown, false);
    }
}

// Player 1 guards with code 31 and player 2 with 208, whatever their records hold and in either
// mode. The virtual guard key is a second way for player 2 in a game against the computer; on
// player 1 it has no effect.
TEST_F(OutcomeCombat, GuardKeysAreFixedScanCodesInEveryMode) {
    struct Case {
        const char* name;
        int mode;
        bool player1Defends;
        int key;          // held scan code, 0 for none
        int aiGuard;      // the defender's virtual guard key
        bool guarded;
    } cases[] = {
        {"sGuardsPlayer1VsComputer", MODE_VS_COMPUTER, true, kS, 0, true},
        {"sGuardsPlayer1TwoPlayers", MODE_TWO_PLAYERS, true, kS, 0, true},
        {"downDoesNotGuardPlayer1", MODE_TWO_PLAYERS, true, kDown, 0, false},
        {"player1VirtualGuardIgnored", MODE_VS_COMPUTER, true, 0, 1, false},
        {"downGuardsTheComputer", MODE_VS_COMPUTER, false, kDown, 0, true},
        {"downGuardsPlayer2TwoPlayers", MODE_TWO_PLAYERS, false, kDown, 0, true},
        {"computerVirtualGuard", MODE_VS_COMPUTER, false, 0, 1, true},
        {"sDoesNotGuardPlayer2", MODE_VS_COMPUTER, false, kS, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gameMode = c.mode;
        // Player 2 holding player 1's codes, as a round against the computer
        // leaves them, and player 1 some other code: neither matters.
        player1.keyGuard = 99;
        player2.keyGuard = kS;
        Fighter& defender = c.player1Defends ? player1 : player2;
        // Set on whoever defends, so the same flag is tried on both sides with opposite results.
        defender.aiGuard = c.aiGuard;
        if (c.key) headless::SetKey(c.key, true);
        Swing(Other(defender));
        Step();
        EXPECT_EQ(Plays(kGuardSound), c.guarded ? 1 : 0);
        EXPECT_EQ(Plays(kHitSound), c.guarded ? 0 : 1);
        if (c.key) headless::SetKey(c.key, false);
    }
}

// ---- Shot kinds and statuses ------------------------------------------------------

TEST_F(OutcomeCombat, ShotKindsActOnTheDefenderAndEnd) {
    struct Case {
        const char* name;
        bool player1Defends;
        int kind;
        int slot;         // the status deadline the hit arms
        int ms;
    } cases[] = {
        {"slowPlayer2", false, SHOT_SLOWING, DL_P2_SLOW, 2000},
        {"slowPlayer1", true, SHOT_SLOWING, DL_P1_SLOW, 2000},
        {"poisonPlayer2", false, SHOT_POISON, DL_P2_POISON, 8000},
        {"poisonPlayer1", true, SHOT_POISON, DL_P1_POISON, 8000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Fighter& defender = c.player1Defends ? player1 : player2;
        Fighter& attacker = Other(defender);
        int& slowed = c.player1Defends ? player1Slowed : player2Slowed;
        // Slowing is kept in one global per player and poison inside the fighter. The lambda
        // captures by reference, so each call reads the value of that moment.
        auto status = [&] { return c.kind == SHOT_SLOWING ? slowed : defender.poisoned; };

        Shoot(attacker, c.kind);
        Step();
        EXPECT_EQ(status(), 1);
        EXPECT_EQ(deadlines[c.slot], kStart + c.ms);
        EXPECT_EQ(ShotOf(attacker).kind, SHOT_PLAIN);
        EXPECT_EQ(defender.hp, 50 - attacker.shotDamage);

        // At the exact deadline the status still holds; it ends one millisecond later, just as the
        // stagger does.
        StepAt(kStart + c.ms);
        EXPECT_EQ(status(), 1);
        StepAt(kStart + c.ms + 1);
        EXPECT_EQ(status(), 0);
        // The attacker must stay free of both statuses, which would catch mixed-up players.
        EXPECT_EQ(Other(defender).poisoned, 0);
        EXPECT_EQ(c.player1Defends ? player2Slowed : player1Slowed, 0);
    }
}

// A kind without an effect of its own does normal damage and ends the shot, but is not set back to
// plain as the slowing and poison kinds are.
TEST_F(OutcomeCombat, PlainShotKeepsAnUnknownKind) {
    Shoot(player1, 3);
    Step();
    EXPECT_EQ(player2.hp, 50 - player1.shotDamage);
    EXPECT_EQ(player1Shot.kind, 3);
    EXPECT_EQ(player1Shot.active, 0);
    EXPECT_EQ(player2.poisoned, 0);
    EXPECT_EQ(player2Slowed, 0);
}

// Each poisoned step adds 1 to the victim's tick count, and each multiple of the period costs 1
// hp: steps 50 and 100 for player 1, steps 100 and 200 for player 2. A new poison shot moves the
// deadline but does not restart the count.
TEST_F(OutcomeCombat, PoisonTakesOneHpEvery50thOr100thFrame) {
    struct Case {
        const char* name;
        bool player1Poisoned;
        int period;
    } cases[] = {{"player1", true, 50}, {"player2", false, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Fighter& victim = c.player1Poisoned ? player1 : player2;
        Shoot(Other(victim), SHOT_POISON);
        // The hit's own step already counts as the first tick, so the loop below starts at 2.
        Step();   // poisoned frame 1
        int hp = victim.hp;
        // Has room for one loss more than expected, so a third would be noticed.
        int lostAt[3] = {0, 0, 0};
        int losses = 0;
        for (int frame = 2; frame <= 2 * c.period && losses < 3; frame++) {
            // A renewed poison halfway keeps the count going.
            if (frame == c.period / 2) Shoot(Other(victim), SHOT_POISON);
            int before = victim.hp;
            // At 16 ms a frame the longest case ends after 200 * 16 = 3200 ms, well inside the
            // 8000 ms of poison.
            StepAt(kStart + frame * 16);
            // Takes the renewing shot's own damage out of the comparison, so that only losses from
            // poison are noted.
            if (frame == c.period / 2) before -= Other(victim).shotDamage;
            if (victim.hp != before) lostAt[losses++] = frame;
        }
        EXPECT_EQ(losses, 2);
        EXPECT_EQ(lostAt[0], c.period);
        EXPECT_EQ(lostAt[1], 2 * c.period);
        // hp was read after the first shot, so what is missing is 2 from poison and the damage of
        // the renewing shot.
        EXPECT_EQ(victim.hp, hp - 2 - Other(victim).shotDamage);
        EXPECT_EQ(c.player1Poisoned ? player1PoisonTicks : player2PoisonTicks, 2 * c.period);
        EXPECT_EQ(Other(victim).hp, 50);
    }
}

TEST_F(OutcomeCombat, PoisonCountRestartsOnlyAfterThePoisonEnds) {
    player1.poisoned = 1;
    deadlines[DL_P1_POISON] = kStart + 100;
    // The clock stands still here; ticks count steps, not time.
    for (int i = 0; i < 30; i++) Step();
    EXPECT_EQ(player1PoisonTicks, 30);
    StepAt(kStart + 101);   // the end comes before the tick in the same step
    EXPECT_EQ(player1.poisoned, 0);
    EXPECT_EQ(player1PoisonTicks, 0);
    StepAt(kStart + 200);
    EXPECT_EQ(player1PoisonTicks, 0);
}

// ---- Level-ups ---------------------------------------------------------------------

TEST_F(OutcomeCombat, SeventhHitRaisesAWoundedHeroToLevel2) {
    // Wounded on purpose, to show that hp is added to and not refilled: 35 + 10 * 2 = 55. Mp,
    // melee damage and defence are instead set to their per-level value times the new level, and
    // the shot damage stays.
    player1.hp = 35;
    player1.hitsLanded = 6;
    Swing(player1);
    Step();
    EXPECT_EQ(player1.level, 2);
    EXPECT_EQ(player1.hp, 55);
    EXPECT_EQ(player1.mp, 20);
    EXPECT_EQ(player1.meleeDamage, 2);
    EXPECT_EQ(player1.defence, 2);
    EXPECT_EQ(player1.shotDamage, heroP1Template.shotDamage);
    EXPECT_EQ(player1.hitsLanded, 0);
    EXPECT_EQ(deadlines[DL_P1_LEVEL_UP], kStart + 4000);
    EXPECT_EQ(deadlines[DL_P2_LEVEL_UP], 0);
    EXPECT_EQ(Plays(kLevelUpSound), 1);
}

// The count must equal 7 times the current level: 7 at level 1, 14 at level 2, 28 at level 4. One
// more or one less does nothing, and level 5 stays where it is even at 35.
TEST_F(OutcomeCombat, CheckLevelUpNeedsTheExactCountBelowTopLevel) {
    struct Case {
        const char* name;
        int level, hitsLanded;
        int levelAfter, hitsAfter;
    } cases[] = {
        {"exact1", 1, 7, 2, 0},   {"short1", 1, 6, 1, 6},   {"past1", 1, 8, 1, 8},
        {"exact2", 2, 14, 3, 0},  {"wrongLevel", 2, 7, 2, 7}, {"exact4", 4, 28, 5, 0},
        {"top", 5, 35, 5, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player2 = golemP2Template;
        player2.level = c.level;
        player2.hitsLanded = c.hitsLanded;
        CheckLevelUp(player2);
        EXPECT_EQ(player2.level, c.levelAfter);
        EXPECT_EQ(player2.hitsLanded, c.hitsAfter);
        bool rose = c.levelAfter != c.level;
        EXPECT_EQ(deadlines[DL_P2_LEVEL_UP], rose ? kStart + 4000 : 0);
        EXPECT_EQ(deadlines[DL_P1_LEVEL_UP], 0);
        EXPECT_EQ(Plays(kLevelUpSound), rose ? 1 : 0);
        if (rose) {
            // At level 2 the golem has 50 + 24 = 74 hp but only 10 mp, less than the 15 it started
            // with, because mp is replaced and not added to.
            int L = c.levelAfter;
            EXPECT_EQ(player2.hp, 50 + 12 * L);
            EXPECT_EQ(player2.mp, 5 * L);
            EXPECT_EQ(player2.meleeDamage, L);
            EXPECT_EQ(player2.defence, L);
        }
    }
}

TEST_F(OutcomeCombat, TwoHitsPastTheMarkLeaveTheLevelForGood) {
    player1.hitsLanded = 6;
    // Enough hp to last through all 22 hits.
    player2.hp = 1000;
    Shoot(player1, SHOT_PLAIN);
    Swing(player1);
    Step();
    EXPECT_EQ(player1.hitsLanded, 8);
    for (int i = 0; i < 20; i++) {
        // Without this the stagger would build up to a knock-down, and a fighter who is down
        // cannot be hit.
        player2.stagger = 0;   // keep it on its feet
        Swing(player1);
        StepAt(kStart + 1000 * (i + 1));
    }
    EXPECT_EQ(player1.level, 1);
    // 8 + 20 = 28. That would be the mark for level 4, but at level 1 only exactly 7 counts, and
    // the count has gone past it.
    EXPECT_EQ(player1.hitsLanded, 28);
}

TEST_F(OutcomeCombat, GuardedHitsFistBonusAndPoisonAddNoHits) {
    headless::SetKey(kDown, true);
    Shoot(player1, SHOT_FIST);
    Step();
    headless::SetKey(kDown, false);
    player2.poisoned = 1;
    // Far enough ahead for the poison to last through the loop, whose 100 steps make up one full
    // poison period for player 2.
    deadlines[DL_P2_POISON] = kStart + 100000;
    for (int i = 0; i < 100; i++) Step();
    EXPECT_EQ(player1.hitsLanded, 0);
}

// ---- Screen limits ------------------------------------------------------------------

TEST_F(OutcomeCombat, HorizontalLimits) {
    struct Case {
        float x, expected;
    } cases[] = {{-3, 2}, {-0.5f, 2}, {0, 0}, {320, 320}, {640, 640}, {640.5f, 638}, {642, 638}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        player1.posX = c.x;
        player2.posX = c.x;
        player1.posY = 100;   // out of each other's way
        Step();
        EXPECT_FLOAT_EQ(player1.posX, c.expected);
        EXPECT_FLOAT_EQ(player2.posX, c.expected);
    }
}

// The limits have to be applied after the knock-back. In the other order the fighter would end the
// step outside the screen, at -3 or 642.
TEST_F(OutcomeCombat, KnockBackOffTheScreenComesBackInTheSameStep) {
    player1.posX = 2;
    player1.facingLeft = 0;
    player2.posX = 60;
    Swing(player2);
    Step();
    EXPECT_FLOAT_EQ(player1.posX, 2);   // 2 - 5 = -3, pulled back to 2

    SetUp();
    player2.posX = 637;
    player2.facingLeft = 1;
    player1.posX = 580;
    Swing(player1);
    Step();
    EXPECT_FLOAT_EQ(player2.posX, 638);   // 642 -> 638
}

}  // namespace
