// Fighter control and the melee steps.
#include "tests/battle_action_support.h"

#include <cmath>
#include <vector>

#include "shell/frame.h"

using namespace action;

namespace {

// Presses simulated keys, runs fighter control and the melee steps, and reads the results back
// from the shared game globals. Control turns a press into an impulse, a shot or attacking = 1;
// the melee step then carries the swing or strike on from frame to frame, and its end opens the
// charge window. A knock-down withholds control but lets the melee step run. Tables of cases call
// SetUp again for each row, because fighters, latches, deadlines and the clock would otherwise
// carry over. Frame times matter throughout: most expected numbers rest on steps of 17 ms.
class ActionControl : public Fixture {};

// One row of held keys and the impulse expected from them. moveX is in pixels per second with left
// negative: 120 at normal pace, 10 when the fighter's own slowed flag is set.
struct WalkCase {
    const char* name;
    int player;         // 1 or 2
    bool left, right;
    int slowedPlayer;   // whose slowed flag is set (0 = nobody)
    float moveX;
    int facingLeft;
};

TEST_F(ActionControl, WalkImpulseAndFacing) {
    const WalkCase cases[] = {
        {"left", 1, true, false, 0, -120.0f, 1},
        {"right", 1, false, true, 0, 120.0f, 0},
        {"both keys cancel and face right", 1, true, true, 0, 0.0f, 0},
        {"slowed left", 1, true, false, 1, -10.0f, 1},
        {"slowed right", 1, false, true, 1, 10.0f, 0},
        {"player 2 slowed", 2, false, true, 2, 10.0f, 0},
        {"other player's slowing does not apply", 2, true, false, 1, -120.0f, 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per row, so without this call the keys held
        // for one row would still be down in the next.
        SetUp();
        Fighter& f = c.player == 1 ? player1 : player2;
        // The fighter starts facing opposite to the expected direction, so the facing check below
        // cannot pass unless control really wrote the field. With both keys down the expected
        // value is 0, so it starts at 1.
        f.facingLeft = c.left && c.right ? 1 : (c.left ? 0 : 1);
        player1Slowed = c.slowedPlayer == 1;
        player2Slowed = c.slowedPlayer == 2;
        if (c.left) Hold(c.player == 1 ? kA : 203);
        if (c.right) Hold(c.player == 1 ? kD : 205);
        UpdateFighterControl(f);
        EXPECT_FLOAT_EQ(f.moveX, c.moveX);
        EXPECT_FLOAT_EQ(f.moveY, 0.0f);
        EXPECT_EQ(f.facingLeft, c.facingLeft);
    }
}

TEST_F(ActionControl, AttackingBlocksWalkButNotJumpOrShoot) {
    player1.facingLeft = 0;
    Hold(k2);
    Frame(player1);
    ASSERT_EQ(player1.attacking, 1);

    // The walk key is pressed only once the swing is running; pressed together with the attack it
    // would still have set an impulse, because control handles walking before it starts an attack.
    Hold(kA);
    Hold(kW);
    Frame(player1);
    EXPECT_FLOAT_EQ(player1.moveX, 0.0f);
    EXPECT_EQ(player1.facingLeft, 0);
    EXPECT_EQ(player1.jumping, 1);
    EXPECT_FLOAT_EQ(player1.moveY, -280.0f);

    // Shooting is independent of the swing: the shot leaves while attacking stays 1.
    Hold(k1);
    Frame(player1);
    EXPECT_EQ(player1Shot.active, 1);
    EXPECT_EQ(player1.attacking, 1);
}

// Shooting plants the fighter by clearing both impulses after the jump has been taken. The jump
// flag therefore stays 1 while moveY ends at 0 instead of -280.
TEST_F(ActionControl, JumpAndShootTogetherKeepOnlyTheJumpFlag) {
    Hold(kD);
    Hold(kW);
    Hold(k1);
    Frame(player1);
    EXPECT_EQ(player1.jumping, 1);
    EXPECT_FLOAT_EQ(player1.moveX, 0.0f);
    EXPECT_FLOAT_EQ(player1.moveY, 0.0f);
    EXPECT_EQ(player1Shot.active, 1);

    // A held jump is not taken again.
    player1.jumping = 0;
    Release(k1);
    Frame(player1);
    EXPECT_EQ(player1.jumping, 0);
    EXPECT_FLOAT_EQ(player1.moveY, 0.0f);

    // Let go for a frame, and the next press jumps again.
    Release(kW);
    // This frame without the key is what clears the jump latch; releasing and pressing again
    // between two frames would go unnoticed.
    Frame(player1);
    Hold(kW);
    Frame(player1);
    EXPECT_EQ(player1.jumping, 1);
    EXPECT_FLOAT_EQ(player1.moveY, -280.0f);
}

// Guarding clears the shoot latch even though the key is still down, so the held key counts as a
// new press once the guard ends. Each shot costs 2 mp: 15 to 13 for the first, 13 to 11 for the
// one after the guard.
TEST_F(ActionControl, GuardReleasesHeldShootWhichThenFiresAgain) {
    Hold(k1);
    Frame(player1);
    ASSERT_EQ(player1.mp, 13);
    player1Shot.active = 0;   // as if it had hit

    Frame(player1);
    EXPECT_EQ(player1.mp, 13) << "a held shoot key fires once";

    Hold(kS);
    Frame(player1);
    EXPECT_EQ(player1.shootLatch, 0);
    EXPECT_EQ(player1.mp, 13) << "no shot while guarding";

    Release(kS);
    Frame(player1);
    EXPECT_EQ(player1.mp, 11);
    EXPECT_EQ(player1Shot.active, 1);
}

TEST_F(ActionControl, ComputerFighterActsOnVirtualKeysOnly) {
    gameMode = MODE_VS_COMPUTER;
    MakeComputerDriven(player2);
    Hold(203);   // player 2's usual keys are not its own now
    Hold(51);
    UpdateFighterControl(player2);
    EXPECT_FLOAT_EQ(player2.moveX, 0.0f);
    EXPECT_EQ(player2Shot.active, 0);

    // The virtual guard stops the shot but not the walk, so the impulse of 120 survives here. Once
    // the guard is dropped the shot leaves, and it is the shot that sets moveX to 0.
    player2.aiRight = 1;
    player2.aiShoot = 1;
    player2.aiGuard = 1;
    UpdateFighterControl(player2);
    EXPECT_FLOAT_EQ(player2.moveX, 120.0f);
    EXPECT_EQ(player2Shot.active, 0) << "the virtual guard holds back the shot";

    player2.aiGuard = 0;
    UpdateFighterControl(player2);
    EXPECT_EQ(player2Shot.active, 1);
    EXPECT_FLOAT_EQ(player2.moveX, 0.0f) << "shooting plants the fighter";
}

// One row for a shoot press. armsPose is separate from fires: too little mp still starts the
// shooting pose, while a shot already in flight does not.
struct RefusalCase {
    const char* name;
    int mp;
    bool shotFlying;
    bool fires;
    int mpAfter;
    bool armsPose;
};

// A press is taken, latched and plants the fighter whether or not a shot leaves. A shot costs 2
// mp, so 2 is just enough and leaves 0, while 1 is refused and stays 1.
TEST_F(ActionControl, ShootPressRefusalsStillPlantTheFighter) {
    const RefusalCase cases[] = {
        {"exactly enough", 2, false, true, 0, true},
        {"one short", 1, false, false, 1, true},
        {"none", 0, false, false, 0, true},
        {"shot still flying", 15, true, false, 15, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.mp = c.mp;
        player1Shot.active = c.shotFlying;
        player1Shot.posX = 10.0f;   // parked far from the shooter
        player1Shot.posY = 10.0f;
        Hold(kD);
        Hold(k1);
        UpdateFighterControl(player1);
        EXPECT_FLOAT_EQ(player1.moveX, 0.0f);
        EXPECT_EQ(player1.shootLatch, 1);
        EXPECT_EQ(player1.mp, c.mpAfter);
        EXPECT_EQ(PlaysOf(fireSound), c.fires ? 1 : 0);
        EXPECT_EQ(deadlines[DL_P1_SHOT], c.armsPose ? kStartClock + 1000 : 0);
        // A new shot starts at the shooter's x and moves one step within the same call: 200 + 300
        // * 0.017 = 205.1. After a refusal the parked record still reads 10.
        float expectX = c.fires ? 200.0f + 300.0f * 0.017f : 10.0f;
        EXPECT_FLOAT_EQ(player1Shot.posX, expectX) << "a refusal leaves the old record";
    }
}

TEST_F(ActionControl, AttackPressedDuringSwingStartsTheNextRightAfter) {
    Hold(k2);
    Frame(player1);
    Release(k2);
    Frame(player1);
    Hold(k2);   // pressed again mid-swing
    // The press frame and the release frame have both advanced the swing already, so the count
    // starts at 2 and reaches the usual 15.
    int frames = 2;
    while (player1.attacking == 1 && frames < 40) {
        Frame(player1);
        frames++;
    }
    ASSERT_EQ(frames, 15);
    // A press during a swing is not latched, so the key still held at the end counts as new on the
    // next frame. Had the latch been set mid-swing, the second attack would be lost.
    EXPECT_EQ(player1.attackLatch, 0);
    Frame(player1);
    EXPECT_EQ(player1.attacking, 1);
    EXPECT_NEAR(player1.attackProgress, -6.283185f * 0.017f, 1e-6f) << "a fresh swing";
}

// Here the key never goes up, so the latch set by the first press stays set and holds back a
// second swing.
TEST_F(ActionControl, AttackHeldThroughSwingDoesNotRepeat) {
    Hold(k2);
    for (int i = 0; i < 15; i++) Frame(player1);
    ASSERT_EQ(player1.attacking, 0);
    for (int i = 0; i < 5; i++) Frame(player1);
    EXPECT_EQ(player1.attacking, 0);
}

struct SwingCase {
    const char* name;
    std::vector<int> frameMs;   // frame times in turn, from the start again when used up
    int frames;
};

// Frame times go through the game's own frame clock, so the steps are the
// ones the game takes.
TEST_F(ActionControl, SwingLengthFollowsFrameTime) {
    // A step turns the blade by 2 pi times the frame's seconds, and the swing ends once it is past
    // pi / 2, which takes more than 250 ms. So 15 * 17 = 255 and 16 * 16 = 256 end it. 25 steps of
    // 10 ms make exactly 250, and so do the first 15 of the mix, so both need one step more.
    const SwingCase cases[] = {
        {"17 ms", {17}, 15},
        {"16 ms", {16}, 16},
        {"30 ms", {30}, 9},
        {"capped at 30 ms", {45}, 9},
        // In float arithmetic the 25th step would already pass the bound.
        {"10 ms", {10}, 26},
        // A mix on which float arithmetic ends the swing a frame early.
        {"16 and 17 ms", {17, 17, 16, 16, 16, 17, 17, 17, 17, 16, 17, 17, 17, 17, 16, 16}, 16},
    };
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Starts the frame clock at the present moment, so that the first UpdateFrameClock
        // measures just the first advance below.
        lastFrameMs = ClockMs();
        player1.facingLeft = 0;
        player1.attacking = 1;
        int frames = 0;
        while (player1.attacking == 1 && frames < 100) {
            headless::AdvanceClock(c.frameMs[frames % c.frameMs.size()]);
            UpdateFrameClock();
            UpdateSwordSwing(player1);
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// The blade tip is worked in double from the stored angle and then stored as
// a float; float arithmetic lands a unit in the last place off on these.
TEST_F(ActionControl, BladeTipOfA10MsSwing) {
    struct Tip {
        int frame;
        float x2, y2;
    };
    const Tip tips[] = {{2, 209.274658f, 258.583527f},
                        {8, 235.649765f, 267.15329f},
                        {22, 272.68924f, 318.133759f}};
    // The step is set directly, bypassing the frame clock, so each call turns exactly one 10 ms
    // step.
    frameSeconds = 0.01f;
    player1.facingLeft = 0;
    player1.attacking = 1;
    int frame = 0;
    // The frame counter is not reset between tips: all three are samples of one and the same
    // swing, which is why they must be listed in rising order.
    for (const Tip& t : tips) {
        while (frame < t.frame) {
            UpdateSwordSwing(player1);
            frame++;
        }
        SCOPED_TRACE(t.frame);
        // Compared exactly on purpose. A tolerance, even that of EXPECT_FLOAT_EQ, would hide the
        // last-place difference this test is about.
        EXPECT_EQ(player1.weaponLine.x2, t.x2);
        EXPECT_EQ(player1.weaponLine.y2, t.y2);
    }
}

TEST_F(ActionControl, SwingEndsJustPastHorizontalThenLineGoesDegenerate) {
    for (int facingLeft = 0; facingLeft <= 1; facingLeft++) {
        SCOPED_TRACE(facingLeft);
        SetUp();
        player1.facingLeft = facingLeft;
        player1.attacking = 1;
        UpdateSwordSwing(player1);
        // A reference, not a copy, so the checks further down see the line as later steps rewrite
        // it.
        const MapSegment& w = player1.weaponLine;
        EXPECT_FLOAT_EQ(w.x1, 200.0f);
        EXPECT_FLOAT_EQ(w.y1, 332.0f);
        // The blade is 74 long and turns about a point 32 below the fighter's centre. One step of
        // 17 ms turns it 0.1068, which puts the tip at about y 258.4.
        EXPECT_NEAR(w.y2, 332.0f - 74.0f * std::cos(0.1068141f), 1e-3f) << "nearly upright";
        while (player1.attacking == 1) UpdateSwordSwing(player1);
        float reach = facingLeft ? 200.0f - w.x2 : w.x2 - 200.0f;
        EXPECT_NEAR(reach, 74.0f, 0.1f);
        EXPECT_GT(w.y2, 332.0f);
        EXPECT_LT(w.y2, 342.0f);
        EXPECT_EQ(deadlines[DL_P1_CHARGE], kStartClock + 2000);

        // The step after the end shrinks the line to a point at the fighter's centre, so an idle
        // blade has no length to hit with.
        UpdateSwordSwing(player1);
        EXPECT_FLOAT_EQ(w.x1, 200.0f);
        EXPECT_FLOAT_EQ(w.y1, 300.0f);
        EXPECT_FLOAT_EQ(w.x2, 200.0f);
        EXPECT_FLOAT_EQ(w.y2, 300.0f);
    }
}

TEST_F(ActionControl, FacingChangeReversesTheSwing) {
    player1.facingLeft = 0;
    player1.attacking = 1;
    for (int i = 0; i < 5; i++) UpdateSwordSwing(player1);
    float turned = player1.attackProgress;
    ASSERT_GT(turned, 0.5f);

    player1.facingLeft = 1;
    UpdateSwordSwing(player1);
    EXPECT_LT(player1.attackProgress, turned);
    int more = 1;
    while (player1.attacking == 1 && more < 100) {
        UpdateSwordSwing(player1);
        more++;
    }
    // Five steps forward must first be undone, then 15 more carry the blade past -pi / 2, which
    // makes 20. Ending at whichever bound lay nearer would give a different count.
    EXPECT_EQ(more, 20) << "ends past the other bound, not at the first";
    EXPECT_LT(player1.attackProgress, -1.5707963f);
    EXPECT_LT(player1.weaponLine.x2, 200.0f - 73.0f);
}

struct ReachCase {
    const char* name;
    int level;
    bool walkAtPress;
    bool walkAfter;
    int reach;
    int frames;
};

// The long reach needs level 3 and a walk key down in the frame of the press. The strike gains 5
// px a frame and ends once past its reach, so 70 takes 15 frames (75) and 200 takes 41 (205).
TEST_F(ActionControl, GolemReachIsDecidedAtThePress) {
    const ReachCase cases[] = {
        {"level 3 walking", 3, true, false, 200, 41},
        {"level 2 walking", 2, true, false, 70, 15},
        {"level 3 standing", 3, false, false, 70, 15},
        {"walk pressed only after the press", 4, false, true, 70, 15},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The template overwrites the whole fighter, so position, facing and level have to be set
        // after it.
        player1 = golemP1Template;
        player1.posX = 200.0f;
        player1.posY = 300.0f;
        player1.facingLeft = 0;
        player1.level = c.level;
        if (c.walkAtPress) Hold(kD);
        Hold(k2);
        Frame(player1);
        EXPECT_EQ(player1.attackLimit, c.reach);
        Release(kD);
        if (c.walkAfter) Hold(kA);
        int frames = 1;
        float lastReach = player1.weaponLine.x2 - player1.posX;
        while (player1.attacking == 1 && frames < 100) {
            EXPECT_EQ(deadlines[DL_P1_CHARGE], 0) << "the window opens only at the end";
            Frame(player1);
            EXPECT_FLOAT_EQ(player1.moveX, 0.0f) << "no walking during the strike";
            EXPECT_EQ(player1.facingLeft, 0);
            lastReach = player1.weaponLine.x2 - player1.posX;
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(lastReach, c.reach + 5.0f);
        // attackLimit has two uses: during the strike it holds the reach, and afterwards 1 marks
        // an armed charge.
        EXPECT_EQ(player1.attackLimit, 1);
        // Frame moves the clock on by 17 ms after the strike has ended, so that advance is taken
        // off again to get the moment the window was opened.
        EXPECT_EQ(deadlines[DL_P1_CHARGE], headless::Clock() - 17 + 2000);
    }
}

TEST_F(ActionControl, KnockedDownFighterSlidesWithItsShotFrozen) {
    plainShotImage = 55;
    Hold(kD);
    Hold(k1);
    Frame(player1);
    ASSERT_FLOAT_EQ(player1.moveX, 0.0f);
    Release(k1);
    Frame(player1);
    ASSERT_FLOAT_EQ(player1.moveX, 120.0f);
    float shotX = player1Shot.posX;

    deadlines[DL_P1_KNOCKDOWN] = headless::Clock() + 3000;
    // The keys now ask for the opposite direction and an attack. Neither may be taken, and the old
    // impulse stays because control, which would rewrite it, is held back.
    Release(kD);
    Hold(kA);
    Hold(k2);
    headless::ClearRecords();
    Frame(player1);
    EXPECT_FLOAT_EQ(player1.moveX, 120.0f) << "walk impulse carries on";
    EXPECT_EQ(player1.facingLeft, 0);
    EXPECT_EQ(player1.attacking, 0);
    EXPECT_FLOAT_EQ(player1Shot.posX, shotX);
    EXPECT_EQ(player1Shot.active, 1);
    EXPECT_TRUE(ImageDraws().empty()) << "the frozen shot is not drawn";

    // Exactly 1000 ms left still holds the gate; one less opens it.
    headless::SetClock(deadlines[DL_P1_KNOCKDOWN] - 1000);
    UpdateFighterControl(player1);
    EXPECT_FLOAT_EQ(player1.moveX, 120.0f);
    headless::SetClock(deadlines[DL_P1_KNOCKDOWN] - 999);
    UpdateFighterControl(player1);
    EXPECT_FLOAT_EQ(player1.moveX, -120.0f);
    EXPECT_GT(player1Shot.posX, shotX);
    // The attack key went down during the knock-down without being latched, so it counts as a
    // fresh press as soon as the gate opens.
    EXPECT_EQ(player1.attacking, 1);
}

TEST_F(ActionControl, SwingRunsOnWhileKnockedDown) {
    Hold(k2);
    Frame(player1);
    ASSERT_EQ(player1.attacking, 1);
    deadlines[DL_P1_KNOCKDOWN] = headless::Clock() + 3000;
    // Together with the press frame this makes the normal 15 frames, so the knock-down neither
    // stops nor lengthens the swing.
    for (int i = 0; i < 14; i++) Frame(player1);
    EXPECT_EQ(player1.attacking, 0);
}

TEST_F(ActionControl, KnockedDownWhileWalkingSlidesInTheBattleFrame) {
    mapSegments[0] = MapSegment{0.0f, 420.0f, 640.0f, 420.0f, 0.0f};
    mapSegmentCount = 1;
    player1.posX = 100.0f;
    player1.posY = 390.0f;   // feet on the floor
    player2.posX = 600.0f;
    player2.posY = 390.0f;
    auto battleFrame = [] {
        RunBattleFrame();
        headless::AdvanceClock(17);
    };
    Hold(kD);
    for (int i = 0; i < 5; i++) battleFrame();
    ASSERT_EQ(player1.onGround, 1);
    ASSERT_NEAR(player1.posX, 100.0f + 5 * 120.0f * 0.017f, 1e-3f);

    // Knocked down: the key goes up, the fighter slides on at walking pace.
    Release(kD);
    player1.stagger = 100;
    deadlines[DL_P1_KNOCKDOWN] = headless::Clock() + 3000;
    int gateOpens = deadlines[DL_P1_KNOCKDOWN] - 1000;
    float x = player1.posX;
    int frames = 0;
    // Uses <= because the frame with exactly 1000 ms left is still held. At 17 ms a frame the loop
    // runs 118 times and the slide covers about 241 px, which ends well short of player 2 at 600.
    while (headless::Clock() <= gateOpens) {
        battleFrame();
        frames++;
    }
    EXPECT_EQ(player1.onGround, 1);
    EXPECT_NEAR(player1.posX, x + frames * 120.0f * 0.017f, 0.01f);

    // The first frame with control back is allowed to settle the impulse; the position is compared
    // from there on.
    battleFrame();
    float stopped = player1.posX;
    battleFrame();
    EXPECT_FLOAT_EQ(player1.posX, stopped) << "control is back: no key, no walk";
}

}  // namespace
