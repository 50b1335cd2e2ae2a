// The battle frame: landing, walls, gravity, facing, markers, knock-out.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"

namespace {

// Key codes for headless::SetKey that steer player 1: A walks left, D walks right and W jumps.
const int kKeyA = 30, kKeyD = 32, kKeyW = 17;

// Each test starts on a stage without segments, with both fighters at rest in the air. Tests that
// need a floor or wall add it first and then park player 1 against it. One RunBattleFrame advances
// 0.017 s, the factor in the expected values.
class BattleFrame : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::EmptyStageBattle();
        // Player 2 hangs far away in the air, out of everyone's way.
        Park(player2, 560.0f, 40.0f);
        Park(player1, 200.0f, 40.0f);
    }

    // Clears speed and jump as well as placing the fighter, so a table case does not inherit
    // motion from the one before. onGround is left alone; it is only meaningful after the next
    // frame.
    static void Park(Fighter& f, float x, float y) {
        f.posX = x;
        f.posY = y;
        f.velX = f.velY = 0.0f;
        f.jumping = 0;
    }

    // Floors must be given left to right: the same line drawn right to left is found as a wall.
    static void AddSegment(float x1, float y1, float x2, float y2) {
        battlesetup::AddSegment(x1, y1, x2, y2);
    }
};

// Feet (posY + 26) 4 px above the floor line at y 400.
const float kStandingY = 370.0f;

TEST_F(BattleFrame, InTheAirGravityGrowsTheFallUpToTheCap) {
    player1.velX = 50.0f;
    RunBattleFrame();
    EXPECT_EQ(player1.onGround, 0);
    EXPECT_EQ(player1.velY, 500.0f * 0.017f);
    EXPECT_EQ(player1.velX, 50.0f);
    // Gravity is added before the move, so the first frame already falls with the new speed: 500 *
    // 0.017 = 8.5, then 8.5 * 0.017 = 0.1445 px.
    EXPECT_FLOAT_EQ(player1.posY, 40.0f + 8.5f * 0.017f);
    EXPECT_FLOAT_EQ(player1.posX, 200.0f + 50.0f * 0.017f);

    // One more step of 8.5 would give 403.5, so this frame must clamp to 400, and the next must
    // stay there.
    player1.velY = 395.0f;
    RunBattleFrame();
    EXPECT_EQ(player1.velY, 400.0f);
    RunBattleFrame();
    EXPECT_EQ(player1.velY, 400.0f);
    EXPECT_EQ(player1.velX, 50.0f);
}

TEST_F(BattleFrame, StandingOnAFloorStaysPut) {
    AddSegment(0, 400, 640, 400);
    Park(player1, 200.0f, kStandingY);
    for (int i = 0; i < 3; i++) RunBattleFrame();
    EXPECT_EQ(player1.onGround, 1);
    EXPECT_EQ(player1.velX, 0.0f);
    EXPECT_EQ(player1.velY, 0.0f);
    EXPECT_EQ(player1.posX, 200.0f);
    EXPECT_EQ(player1.posY, kStandingY);
}

TEST_F(BattleFrame, WalkingOnAFloorMovesAtExactlyTheWalkSpeed) {
    AddSegment(0, 400, 640, 400);
    Park(player1, 200.0f, kStandingY);
    headless::SetKey(kKeyD, true);
    float x = 200.0f;
    // x is summed step by step in float, just as the position is, so the exact comparison holds;
    // 200 + i * 2.04 could round differently. The speed is set to 120 each frame, not added up.
    for (int i = 0; i < 4; i++) {
        RunBattleFrame();
        x = x + 120.0f * 0.017f;
        EXPECT_EQ(player1.velX, 120.0f);
        EXPECT_EQ(player1.posX, x);
    }
}

// Floor contact and landing are separate: every case ends with onGround 1, but the jump flag
// clears only when velY is above 0.
TEST_F(BattleFrame, LandingNeedsAFallingJump) {
    AddSegment(0, 400, 640, 400);
    struct Case {
        int jumping;
        float velY;
        int jumpingAfter;
        float velYAfter;
    } cases[] = {
        {1, 100.0f, 0, 0.0f},     // a jump coming down lands
        {1, 0.0f, 1, 0.0f},       // exactly 0 is no fall: still a jump, and no motion
        {1, -50.0f, 1, -50.0f},   // still rising
        {0, 100.0f, 0, 0.0f},     // a plain fall stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jumping " << c.jumping << " velY " << c.velY);
        Park(player1, 200.0f, kStandingY);
        player1.jumping = c.jumping;
        player1.velY = c.velY;
        player1.velX = 80.0f;
        RunBattleFrame();
        EXPECT_EQ(player1.onGround, 1);
        EXPECT_EQ(player1.jumping, c.jumpingAfter);
        EXPECT_EQ(player1.velY, c.velYAfter);
        // With no walk key held, floor contact drops the sideways speed of 80, even for a jump
        // still rising.
        EXPECT_EQ(player1.velX, 0.0f);
        // The move uses the speed left after landing. A landed fighter stays at 370 instead of
        // being pulled down to the line, while the rising one moves -50 * 0.017 = -0.85 px to
        // 369.15.
        EXPECT_EQ(player1.posY, kStandingY + c.velYAfter * 0.017f);
    }
}

TEST_F(BattleFrame, AJumpRisesWithoutGravityWhileTheFeetStillTouch) {
    AddSegment(0, 400, 640, 400);
    Park(player1, 200.0f, 373.9f);   // feet 0.1 px above the line
    // W stays down for all three frames. The second still has floor contact, yet velY remains -280
    // and does not become -560, because a fighter already jumping gets no second push.
    headless::SetKey(kKeyW, true);

    RunBattleFrame();   // the jump: -280 added on the floor
    EXPECT_EQ(player1.jumping, 1);
    EXPECT_EQ(player1.velY, -280.0f);

    RunBattleFrame();   // feet still within the floor's reach: no gravity
    EXPECT_EQ(player1.onGround, 1);
    EXPECT_EQ(player1.jumping, 1);
    EXPECT_EQ(player1.velY, -280.0f);

    // Each frame rises 280 * 0.017 = 4.76 px. The feet go from 0.1 to 4.86 and then 9.62 px above
    // the line, past the 8 px foot radius, so this frame finds no floor and velY becomes -271.5.
    RunBattleFrame();   // clear of the floor: gravity from now on
    EXPECT_EQ(player1.onGround, 0);
    EXPECT_EQ(player1.velY, -280.0f + 500.0f * 0.017f);
}

TEST_F(BattleFrame, WallsStopOnlyFightersInTheAirMovingTowardThem) {
    struct Case {
        const char* what;
        bool floor;
        float velX;
        int key;
        float velXAfter;
    } cases[] = {
        {"in the air toward the wall", false, 120.0f, 0, 0.0f},
        {"in the air away from the wall", false, -120.0f, 0, -120.0f},
        {"walking on the floor into the wall", true, 0.0f, kKeyD, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's segments, so each case meets one wall and only the floor it
        // asks for.
        mapSegmentCount = 0;
        AddSegment(210, 0, 210, 480);   // the right foot (x 208) touches it
        if (c.floor) AddSegment(0, 400, 640, 400);
        Park(player1, 200.0f, c.floor ? kStandingY : 200.0f);
        player1.velX = c.velX;
        headless::ReleaseAllKeys();
        if (c.key) headless::SetKey(c.key, true);
        RunBattleFrame();
        EXPECT_EQ(player1.velX, c.velXAfter);
        // The position follows the speed that survives the wall check: 200 when stopped, 197.96
        // moving away, 202.04 walking on into the wall.
        EXPECT_EQ(player1.posX, 200.0f + c.velXAfter * 0.017f);
    }
}

TEST_F(BattleFrame, AWallLeavesTheFallAlone) {
    AddSegment(210, 0, 210, 480);
    Park(player1, 200.0f, 200.0f);
    player1.velX = 120.0f;
    player1.velY = 100.0f;
    RunBattleFrame();
    EXPECT_EQ(player1.velX, 0.0f);
    // Only the sideways speed is lost; the fall still gains its 8.5 and reaches 108.5.
    EXPECT_EQ(player1.velY, 100.0f + 500.0f * 0.017f);
}

TEST_F(BattleFrame, FightersTurnToFaceEachOther) {
    struct Case {
        float x1, x2;
        int key;   // a walk key held by player 1
        int facing1, facing2;
    } cases[] = {
        {200, 400, 0, 0, 1},
        {400, 200, 0, 1, 0},
        {300, 300, 0, 0, 1},       // equal x: player 1 faces right
        {200, 400, kKeyA, 0, 1},   // walking away still ends the frame facing the other
    };
    // The second case needs both fighters to turn from where the first left them, and the third
    // turns them back, so a frame that never updates the facing fails. The heights differ
    // throughout; only x decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " vs " << c.x2);
        Park(player1, c.x1, 40.0f);
        Park(player2, c.x2, 300.0f);
        headless::ReleaseAllKeys();
        if (c.key) headless::SetKey(c.key, true);
        RunBattleFrame();
        EXPECT_EQ(player1.facingLeft, c.facing1);
        EXPECT_EQ(player2.facingLeft, c.facing2);
    }
}

// Keeps overwriting the match, so the result is the latest plain image draw of that handle, or
// null if there was none. Rotated draws do not count. The pointer refers to the recorded draws, so
// read it before they change.
const headless::DrawCall* LastDrawOf(int handle) {
    const headless::DrawCall* found = nullptr;
    for (const headless::DrawCall& d : headless::Draws())
        if (d.op == headless::OP_IMAGE && d.handle == handle) found = &d;
    return found;
}

TEST_F(BattleFrame, MarkersSitAboveTheTruncatedPositions) {
    p1MarkerImage = 901;
    p2MarkerImage = 902;
    cpuMarkerImage = 903;
    Park(player1, 200.9f, 140.7f);
    Park(player2, -0.5f, 300.2f);   // truncated toward zero, not down
    RunBattleFrame();
    const headless::DrawCall* m1 = LastDrawOf(901);
    const headless::DrawCall* m2 = LastDrawOf(902);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    // Markers are drawn 30 px left of and 100 px above the whole-number position: 200.9 gives 170
    // and 140.7 gives 40. The frame's fall of about 0.14 px changes neither whole part.
    EXPECT_EQ(m1->x, 170);
    EXPECT_EQ(m1->y, 40);
    EXPECT_EQ(m1->transparent, 1);
    // -0.5 truncates to 0 and gives -30; rounding down would give -31.
    EXPECT_EQ(m2->x, -30);
    EXPECT_EQ(m2->y, 200);
    EXPECT_EQ(LastDrawOf(903), nullptr);
}

TEST_F(BattleFrame, TheComputersFighterCarriesTheCpuMarker) {
    p1MarkerImage = 901;
    p2MarkerImage = 902;
    cpuMarkerImage = 903;
    gameMode = MODE_VS_COMPUTER;
    RunBattleFrame();
    EXPECT_NE(LastDrawOf(901), nullptr);
    EXPECT_NE(LastDrawOf(903), nullptr);
    EXPECT_EQ(LastDrawOf(902), nullptr);
}

TEST_F(BattleFrame, BackdropLightsUpForLevelUpsAndTheResult) {
    battleBackdrops[0] = 801;
    battleBackdrops[1] = 802;
    struct Case {
        const char* what;
        int slot;      // a level-up slot armed 100 ms ahead, or -1
        int roundOver;
        int backdrop;
    } cases[] = {
        {"plain", -1, 0, 801},
        {"player 1 levelled up", DL_P1_LEVEL_UP, 0, 802},
        {"player 2 levelled up", DL_P2_LEVEL_UP, 0, 802},
        {"round decided", -1, 1, 802},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A deadline armed by an earlier case could still be running and would light the backdrop
        // for the wrong reason.
        deadlines[DL_P1_LEVEL_UP] = deadlines[DL_P2_LEVEL_UP] = 0;
        if (c.slot >= 0) ArmDeadline(c.slot, 100);
        roundOver = c.roundOver;
        headless::ClearRecords();
        RunBattleFrame();
        ASSERT_FALSE(headless::Draws().empty());
        // The backdrop has to be the first draw of the frame, since anything drawn before it would
        // be covered. Clearing the records beforehand makes front() belong to this frame.
        const headless::DrawCall& first = headless::Draws().front();
        EXPECT_EQ(first.op, headless::OP_IMAGE_ROTATED);
        EXPECT_EQ(first.handle, c.backdrop);
        EXPECT_EQ(first.x, 320);
        EXPECT_EQ(first.y, 240);
        EXPECT_EQ(first.mirror, 0);
    }
}

TEST_F(BattleFrame, KnockOutChecksPlayer1First) {
    battleMusic = 77;
    struct Case {
        int hp1, hp2;
        int hp1After, hp2After;
        int endRounds;
    } cases[] = {
        {5, 5, 5, 5, 0},
        {0, 5, 0, 5, 1},
        {5, -2, 5, 0, 1},
        {-3, -5, 0, -5, 1},   // both out: player 2 keeps its hp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp1 << " / " << c.hp2);
        // A knock-out changes the scene, so both scene and round flag are put back before the next
        // case.
        sceneState = SCENE_BATTLE;
        roundOver = 0;
        player1.hp = c.hp1;
        player2.hp = c.hp2;
        headless::ClearRecords();
        RunBattleFrame();
        EXPECT_EQ(player1.hp, c.hp1After);
        EXPECT_EQ(player2.hp, c.hp2After);
        // Stops of the battle music stand for ended rounds. With both fighters out the count must
        // be 1, not 2: player 1's knock-out is handled and player 2's hp stays at -5 instead of
        // being raised to 0.
        int stops = 0;
        for (const headless::SoundCall& s : headless::Sounds())
            stops += s.op == headless::SND_STOP && s.handle == 77;
        EXPECT_EQ(stops, c.endRounds);
        EXPECT_EQ(sceneState, c.endRounds ? SCENE_ROUND_RESULT : SCENE_BATTLE);
    }
}

// Lives outside the test because the hook is a plain function that cannot capture a local; the
// test zeroes it before counting.
int stageFrames;
void CountingStageFrame() { stageFrames++; }

TEST_F(BattleFrame, TheStageHookRunsOncePerFrame) {
    stageFrames = 0;
    stageFrameHook = &CountingStageFrame;
    RunBattleFrame();
    RunBattleFrame();
    EXPECT_EQ(stageFrames, 2);
}

}  // namespace
