// Fighter templates, live records at program start, the timer table and the
// battle-wide reset.
#include <gtest/gtest.h>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

// Checks the battle code's global tables: the fighter templates, the two live records, the timer
// slots and the battle-wide reset. SetUp resets the headless platform and then the game state
// before each test, because the tests read and write shared globals and would otherwise see what
// an earlier test left there. The timer tests set the clock before they arm a slot, since a
// deadline is stored as clock time plus duration. The reset test changes globals by hand, calls
// ResetBattleState and compares them with their starting values.
class BattleRecords : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
    }
};

// The numbers from character on are compared row by row; what is not listed here either follows
// from side or is the same in all records.
struct RecordRow {
    const char* name;
    const Fighter* record;
    int side;   // 1 or 2
    int character, hp, mp, hpPerLevel, mpPerLevel, level, meleeDamage, shotDamage, defence;
};

TEST_F(BattleRecords, TemplatesAndInitialRecordsHoldTheirTableValues) {
    const RecordRow rows[] = {
        {"player1", &player1, 1, CHAR_HERO, 50, 15, 10, 10, 1, 2, 1, 1},
        {"heroP1", &heroP1Template, 1, CHAR_HERO, 50, 15, 10, 10, 1, 2, 1, 1},
        {"wizardP1", &wizardP1Template, 1, CHAR_WIZARD, 50, 25, 10, 20, 1, 1, 2, 1},
        {"golemP1", &golemP1Template, 1, CHAR_GOLEM, 50, 15, 12, 5, 1, 2, 1, 2},
        {"eliteHeroP1", &eliteHeroP1Template, 1, CHAR_HERO, 100, 100, 20, 10, 5, 4, 4, 2},
        {"player2", &player2, 2, CHAR_WIZARD, 50, 15, 10, 10, 1, 2, 1, 1},
        {"heroP2", &heroP2Template, 2, CHAR_HERO, 50, 15, 10, 10, 1, 2, 1, 2},
        {"wizardP2", &wizardP2Template, 2, CHAR_WIZARD, 50, 25, 10, 20, 1, 1, 2, 1},
        {"golemP2", &golemP2Template, 2, CHAR_GOLEM, 50, 15, 12, 5, 1, 2, 1, 2},
        {"eliteHeroP2", &eliteHeroP2Template, 2, CHAR_HERO, 120, 120, 10, 10, 5, 4, 4, 1},
        {"bossP2", &bossP2Template, 2, CHAR_BOSS, 120, 120, 10, 20, 5, 4, 4, 1},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Fighter& f = *row.record;
        EXPECT_EQ(f.character, row.character);
        EXPECT_EQ(f.hp, row.hp);
        EXPECT_EQ(f.mp, row.mp);
        EXPECT_EQ(f.hpPerLevel, row.hpPerLevel);
        EXPECT_EQ(f.mpPerLevel, row.mpPerLevel);
        EXPECT_EQ(f.level, row.level);
        EXPECT_EQ(f.meleeDamage, row.meleeDamage);
        EXPECT_EQ(f.shotDamage, row.shotDamage);
        EXPECT_EQ(f.defence, row.defence);

        // What the side decides.
        bool first = row.side == 1;
        EXPECT_EQ(f.posX, first ? 240.0f : 40.0f);
        EXPECT_EQ(f.posY, 400.0f);
        EXPECT_EQ(f.facingLeft, first ? 1 : 0);
        EXPECT_EQ(f.playerNumber, row.side);
        EXPECT_EQ(f.recoverySlot, first ? 28 : 29);
        // The recovery slot sits two above the same player's knock-down slot: 28 - 2 = 26 for
        // player 1 and 29 - 2 = 27 for player 2. Renumbering one pair without the other breaks
        // this link.
        EXPECT_EQ(f.recoverySlot - 2, first ? DL_P1_KNOCKDOWN : DL_P2_KNOCKDOWN);
        EXPECT_EQ(f.shotSlot, first ? 0 : 1);
        EXPECT_EQ(f.chargeSlot, first ? 2 : 3);
        // The order must match both code lists below, because the loop compares by index; entry 3,
        // for example, is the guard key, 31 or 208.
        const int keys[6] = {f.keyLeft, f.keyRight, f.keyJump, f.keyGuard, f.keyShoot, f.keyAttack};
        const int p1Keys[6] = {30, 32, 17, 31, 2, 3};
        const int p2Keys[6] = {203, 205, 200, 208, 51, 52};
        for (int k = 0; k < 6; k++) EXPECT_EQ(keys[k], first ? p1Keys[k] : p2Keys[k]) << "key " << k;

        // Shared by all eleven records.
        EXPECT_EQ(f.walkLeft.x, -120.0f);
        EXPECT_EQ(f.walkLeft.y, 0.0f);
        EXPECT_EQ(f.walkRight.x, 120.0f);
        EXPECT_EQ(f.walkRight.y, 0.0f);
        EXPECT_EQ(f.meleePerLevel, 1);
        EXPECT_EQ(f.defencePerLevel, 1);

        // Everything else starts at 0.
        EXPECT_EQ(f.velX, 0.0f);
        EXPECT_EQ(f.velY, 0.0f);
        EXPECT_EQ(f.jumping, 0);
        EXPECT_EQ(f.weaponLine.x1, 0.0f);
        EXPECT_EQ(f.weaponLine.x2, 0.0f);
        EXPECT_EQ(f.attacking, 0);
        EXPECT_EQ(f.attackProgress, 0.0f);
        EXPECT_EQ(f.stagger, 0);
        EXPECT_EQ(f.hitsLanded, 0);
        EXPECT_EQ(f.specialState, 0);
        EXPECT_EQ(f.attackLimit, 0);
        EXPECT_EQ(f.chargeSoundDue, 0);
        EXPECT_EQ(f.ready, 0);
        // The sum is 0 when no latch is set; a failure tells that one is set, but not which.
        EXPECT_EQ(f.jumpLatch + f.shootLatch + f.attackLatch + f.leftLatch + f.rightLatch, 0);
        EXPECT_EQ(f.onGround, 0);
        EXPECT_EQ(f.moveX, 0.0f);
        EXPECT_EQ(f.moveY, 0.0f);
        EXPECT_EQ(f.charged + f.poisoned, 0);
        EXPECT_EQ(f.aiLeft + f.aiRight + f.aiJump + f.aiGuard + f.aiShoot + f.aiAttack, 0);
    }
}

TEST_F(BattleRecords, UnarmedSlotsReadAsReachedAndArmedOnesCountDown) {
    headless::SetClock(5000);
    // An unarmed slot holds 0, so the result is the whole clock value, 5000 - 0.
    for (int slot = 0; slot < 32; slot++) EXPECT_EQ(ElapsedSinceDeadline(slot), 5000) << slot;

    ArmDeadline(DL_P1_POISON, 8000);
    EXPECT_EQ(deadlines[DL_P1_POISON], 13000);
    // Negative means still to come: 5000 - 13000 = -8000. The result is 0 at 13000 and turns
    // positive one millisecond later.
    EXPECT_EQ(ElapsedSinceDeadline(DL_P1_POISON), -8000);
    headless::SetClock(13001);
    EXPECT_EQ(ElapsedSinceDeadline(DL_P1_POISON), 1);
}

TEST_F(BattleRecords, SlotNumbersOutsideTheTableChangeNothing) {
    headless::SetClock(700);
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int and would give the list a second type.
    for (int slot : {-1, 32, 100, -2147483647 - 1}) {
        ArmDeadline(slot, 500);
        // Reads as 700 - 0, just like a slot inside the table that was not armed.
        EXPECT_EQ(ElapsedSinceDeadline(slot), 700) << slot;
    }
    for (int d : deadlines) EXPECT_EQ(d, 0);
}

TEST_F(BattleRecords, DeadlinesNearTheTopOfTheClockStillCompare) {
    headless::SetClock(0x7fffffff - 100);
    // The sum passes the largest int by 2900, so the stored deadline has to wrap round, and only a
    // wrapping difference gives -3000 again. Comparing clock and deadline directly would call this
    // timer passed.
    ArmDeadline(DL_ROUND_RESULT, 3000);
    EXPECT_EQ(ElapsedSinceDeadline(DL_ROUND_RESULT), -3000);
}

TEST_F(BattleRecords, ResetBringsBackEveryBattleGlobal) {
    // The values set here differ from the starting ones, so a global that the reset leaves out
    // shows up in the checks below.
    player1.hp = 3;
    player1.character = CHAR_GOLEM;
    player2.keyLeft = 0;
    player2Shot.active = 1;
    player1Shot.kind = SHOT_POISON;
    player1Slowed = player2Slowed = 1;
    player1PoisonTicks = 7;
    player2PoisonTicks = 9;
    aiMode = AI_RUSH;
    aiScratch.aiActionPending = aiScratch.aiModeArmed = 1;
    deadlines[DL_P2_LEVEL_UP] = 1234;
    mapSegments[5].angle = 1.0f;
    mapSegmentCount = 6;
    stageResetHook = nullptr;
    stageFrameHook = nullptr;

    ResetBattleState();

    EXPECT_EQ(player1.hp, 50);
    EXPECT_EQ(player1.character, CHAR_HERO);
    EXPECT_EQ(player2.keyLeft, 203);
    EXPECT_EQ(player2.character, CHAR_WIZARD);
    EXPECT_EQ(player2Shot.active, 0);
    EXPECT_EQ(player1Shot.kind, 0);
    EXPECT_EQ(player1Slowed + player2Slowed, 0);
    EXPECT_EQ(player1PoisonTicks + player2PoisonTicks, 0);
    EXPECT_EQ(aiMode, AI_CLOSE_IN);
    EXPECT_EQ(aiScratch.aiActionPending + aiScratch.aiModeArmed, 0);
    EXPECT_EQ(deadlines[DL_P2_LEVEL_UP], 0);
    EXPECT_EQ(mapSegments[5].angle, 0.0f);
    EXPECT_EQ(mapSegmentCount, 0);
    // Code that has put in its own hooks relies on the reset to bring the real stage functions
    // back.
    EXPECT_EQ(stageResetHook, &ResetStage);
    EXPECT_EQ(stageFrameHook, &UpdateStage);
}

}  // namespace
