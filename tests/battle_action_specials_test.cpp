// Charged specials: the charge window, the hero's dash slash and the
// charged shots.
#include "tests/battle_action_support.h"

using namespace action;

namespace {

// Drives charged specials from the armed charge to the dash or shot that spends it. A swing sets
// attackLimit and a deadline in the fighter's charge slot; the update steps compare that deadline
// with the clock, light charged, play the owed sound and act when the attack is let go. Most tests
// arm the charge directly and call one update step, while the later ones also go through the full
// control step with real swings. A fighter's template has to be assigned before its charge is
// armed, since the assignment overwrites attackLimit and the slot index.
class ActionSpecials : public Fixture {
protected:
    // A charge armed by a swing whose window ends `windowLeftMs` from now
    // (negative: already past).
    static void ArmCharge(Fighter& f, int windowLeftMs) {
        // While this is 1 the charge exists; the update steps clear it when the charge is
        // cancelled or spent, and after that the deadline no longer matters.
        f.attackLimit = 1;
        deadlines[f.chargeSlot] = headless::Clock() + windowLeftMs;
    }
};

struct ChargeCase {
    const char* name;
    // Negative while the window is still open: -999 means that 999 ms are left.
    int elapsed;     // clock minus the charge deadline
    bool held;
    int soundDueBefore;
    int soundDue, charged, attackLimit;
    bool soundPlays, released;
};

// More than 1000 ms ahead of the deadline the step only marks the sound as owed. Inside the last
// second holding lights the flash and letting go cancels the charge. Past the deadline an owed
// sound plays once, and the special goes off as soon as the attack is up. Both comparisons are
// strict, so exactly 1000 ms ahead changes nothing, and exactly at the deadline even a released
// key neither cancels nor fires.
TEST_F(ActionSpecials, ChargeWindow) {
    const ChargeCase cases[] = {
        {"first second", -1001, true, 0, 1, 0, 1, false, false},
        {"exactly a second ahead", -1000, true, 0, 0, 0, 1, false, false},
        {"last second", -999, true, 0, 0, 1, 1, false, false},
        {"let go inside the window", -500, false, 1, 1, 0, 0, false, false},
        {"exactly at the deadline", 0, true, 1, 1, 1, 1, false, false},
        {"exactly at the deadline, let go", 0, false, 1, 1, 1, 1, false, false},
        {"complete, held", 1, true, 1, 0, 1, 1, true, false},
        {"complete, let go", 1, false, 1, 0, 0, 0, true, true},
        {"complete without a sound owed", 5000, false, 0, 0, 0, 0, false, true},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1 = wizardP1Template;
        player1.level = 4;
        // ArmCharge takes the time left, so the sign flips: elapsed 1 puts the deadline at 99999,
        // one millisecond behind the clock.
        ArmCharge(player1, -c.elapsed);
        player1.chargeSoundDue = c.soundDueBefore;
        if (c.held) Hold(k2);
        UpdateChargedShot(player1);
        EXPECT_EQ(player1.chargeSoundDue, c.soundDue);
        EXPECT_EQ(player1.charged, c.charged);
        EXPECT_EQ(player1.attackLimit, c.attackLimit);
        EXPECT_EQ(PlaysOf(chargeSound), c.soundPlays ? 1 : 0);
        EXPECT_EQ(player1Shot.active, c.released ? 1 : 0);
        // The special state is back at 0 when the step returns, yet the poison kind below shows
        // that it was up while the shot was fired.
        EXPECT_EQ(player1.specialState, 0);
        if (c.released) {
            EXPECT_EQ(player1Shot.kind, SHOT_POISON);
        }
    }
}

TEST_F(ActionSpecials, LettingGoInTheLastSecondPutsTheFlashOut) {
    player1 = wizardP1Template;
    player1.level = 4;
    ArmCharge(player1, 500);
    player1.charged = 1;   // lit by the frames before
    UpdateChargedShot(player1);
    EXPECT_EQ(player1.charged, 0);
    EXPECT_EQ(player1.attackLimit, 0);

    // Holding again does not bring the cancelled charge back.
    Hold(k2);
    // The clock is now at 100600, past the old deadline of 100500, so only the cleared attackLimit
    // keeps the shot from firing.
    headless::AdvanceClock(600);
    UpdateChargedShot(player1);
    EXPECT_EQ(player1.charged, 0);
    EXPECT_EQ(player1Shot.active, 0);
}

struct DashCase {
    float startX;
    int facingLeft;
    // Number of update calls, counting the one that starts the dash and the one that ends it.
    int steps;
    float endX;
};

// The dash moves 5 px a call and ends once it is more than 100 px from its origin, or at a side of
// the screen. From 200 it stands at exactly 300 after 20 calls and needs a 21st, ending at 305.
// From 200.5 the origin is cut to 200, so 300.5 is already too far after 20.
TEST_F(ActionSpecials, DashDistances) {
    const DashCase cases[] = {
        {200.0f, 0, 21, 305.0f}, {200.5f, 0, 20, 300.5f}, {200.0f, 1, 21, 95.0f},
        {638.0f, 0, 1, 643.0f},  {50.0f, 1, 10, 0.0f},
        {636.0f, 0, 1, 641.0f},  // the right side stops it just past 639
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.startX << (c.facingLeft ? " left" : " right"));
        SetUp();
        player1.level = 4;
        player1.posX = c.startX;
        player1.facingLeft = c.facingLeft;
        ArmCharge(player1, -1);
        int steps = 0;
        // The special state is still 0 before the first call, so the loop has to run once before
        // testing it.
        do {
            float before = player1.posX;
            UpdateDashSlash(player1);
            steps++;
            const MapSegment& w = player1.weaponLine;
            if (player1.specialState != 0) {
                // The special state doubles as the dash's origin, cut to a whole pixel; nonzero
                // means that a dash is running.
                EXPECT_EQ(player1.specialState, (int)c.startX);
                EXPECT_FLOAT_EQ(player1.posX, before + (c.facingLeft ? -5.0f : 5.0f));
                float ahead = c.facingLeft ? -1.0f : 1.0f;
                EXPECT_FLOAT_EQ(w.x1, player1.posX + 5.0f * ahead);
                EXPECT_FLOAT_EQ(w.x2, player1.posX + 79.0f * ahead);
                EXPECT_FLOAT_EQ(w.y1, 300.0f);
                EXPECT_FLOAT_EQ(w.y2, 300.0f);
                EXPECT_EQ(player1.charged, 1);
            }
        } while (player1.specialState != 0 && steps < 100);
        EXPECT_EQ(steps, c.steps);
        EXPECT_FLOAT_EQ(player1.posX, c.endX);
        EXPECT_EQ(player1.charged, 0);
        // The ending call shrinks the weapon line to a point at the hero, where a running dash
        // keeps it from 5 to 79 px ahead.
        EXPECT_FLOAT_EQ(player1.weaponLine.x1, c.endX) << "the last step cannot hit";
        EXPECT_FLOAT_EQ(player1.weaponLine.x2, c.endX);

        UpdateDashSlash(player1);
        EXPECT_FLOAT_EQ(player1.posX, c.endX) << "one dash per charge";
    }
}

// An origin of 0.5 is cut to 0, which reads as no dash, so the hero does not move. The charge is
// spent all the same.
TEST_F(ActionSpecials, ReleaseLeftOfXOneStartsNoDash) {
    player1.level = 4;
    player1.posX = 0.5f;
    player1.facingLeft = 1;
    ArmCharge(player1, -1);
    UpdateDashSlash(player1);
    EXPECT_EQ(player1.specialState, 0);
    EXPECT_EQ(player1.attackLimit, 0);
    EXPECT_FLOAT_EQ(player1.posX, 0.5f);
    EXPECT_EQ(player1.charged, 1) << "the flash stays until something clears it";
}

TEST_F(ActionSpecials, DashThatPassesTheOpponentTurnsBack) {
    player1.level = 4;
    player1.facingLeft = 0;
    ArmCharge(player1, -1);
    for (int i = 0; i < 5; i++) UpdateDashSlash(player1);
    ASSERT_FLOAT_EQ(player1.posX, 225.0f);
    // Passed the opponent: the facing rule turns the hero round.
    player1.facingLeft = 1;
    int back = 0;
    while (player1.specialState != 0 && back < 100) {
        UpdateDashSlash(player1);
        back++;
    }
    // From 225 back to 95 is 130 px, or 26 calls. At x 100 the hero is exactly 100 px from the
    // origin 200, which is not yet past the limit.
    EXPECT_EQ(back, 26) << "ends only past 100 px the other side of its origin";
    EXPECT_FLOAT_EQ(player1.posX, 95.0f);
}

struct LostShotCase {
    const char* name;
    int mp;
    bool shotFlying;
    int shotPose;   // expected shot deadline
};

// Letting go spends the charge even when no shot can leave, and mp, shot kind and fire sound stay
// untouched. The two causes differ in the pose: too little mp still sets the shot deadline to
// 101000, while a shot in flight leaves it at 0.
TEST_F(ActionSpecials, ChargedShotThatCannotLeaveIsLost) {
    const LostShotCase cases[] = {
        {"shot still flying", 20, true, 0},
        {"too little mp", 1, false, kStartClock + 1000},
    };
    for (const LostShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1 = wizardP1Template;
        player1.level = 4;
        player1.mp = c.mp;
        player1Shot.active = c.shotFlying;
        ArmCharge(player1, -1);
        UpdateChargedShot(player1);
        EXPECT_EQ(player1.attackLimit, 0);
        EXPECT_EQ(player1.charged, 0);
        EXPECT_EQ(player1.specialState, 0);
        EXPECT_EQ(player1.mp, c.mp);
        EXPECT_EQ(PlaysOf(fireSound), 0);
        EXPECT_EQ(player1Shot.kind, SHOT_PLAIN);
        EXPECT_EQ(deadlines[DL_P1_SHOT], c.shotPose);

        // Freeing the shot brings nothing back: the charge has to be rebuilt.
        player1Shot.active = 0;
        player1.mp = 20;
        UpdateChargedShot(player1);
        EXPECT_EQ(player1Shot.active, 0);
        EXPECT_EQ(player1.charged, 0);
    }
}

TEST_F(ActionSpecials, WalkingReleaseGivesSlowingShot) {
    gameMode = MODE_VS_COMPUTER;
    player2 = bossP2Template;
    MakeComputerDriven(player2);
    // The virtual walk flag turns the charged shot from poison into slowing, as a held walk key
    // does for player 1.
    player2.aiRight = 1;
    ArmCharge(player2, -1);
    UpdateChargedShot(player2);
    ASSERT_EQ(player2Shot.active, 1);
    EXPECT_EQ(player2Shot.kind, SHOT_SLOWING);
}

struct DispatchCase {
    const char* name;
    int character;
    int level;
    bool special;   // a complete charge is released by the melee step
};

// The special starts at level 4 for the hero and the wizard, at level 5 for the golem, and the
// boss has it at level 1 already.
TEST_F(ActionSpecials, WhoHasASpecial) {
    const DispatchCase cases[] = {
        {"hero 3", CHAR_HERO, 3, false},   {"hero 4", CHAR_HERO, 4, true},
        {"wizard 3", CHAR_WIZARD, 3, false}, {"wizard 4", CHAR_WIZARD, 4, true},
        {"boss 1", CHAR_BOSS, 1, true},    {"golem 4", CHAR_GOLEM, 4, false},
        {"golem 5", CHAR_GOLEM, 5, true},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.character = c.character;
        player1.level = c.level;
        player1.facingLeft = 0;
        ArmCharge(player1, -1);
        UpdateFighterControl(player1);
        bool fired = player1Shot.active == 1;
        // SetUp puts player 1 at x 200 and no walk key is held, so any gain in x has to come from
        // the dash.
        bool dashed = player1.posX > 200.0f;
        EXPECT_EQ(fired || dashed, c.special);
        EXPECT_EQ(dashed, c.special && c.character == CHAR_HERO);
        // A sword fighter without a special loses the armed charge at once;
        // the golem keeps its own until it has the special.
        int limit = c.special || c.character != CHAR_GOLEM ? 0 : 1;
        EXPECT_EQ(player1.attackLimit, limit);
    }
}

TEST_F(ActionSpecials, GolemStrikeArmsChargeOnlyWhenItEnds) {
    player1 = golemP1Template;
    player1.level = 5;
    player1.posX = 200.0f;
    player1.facingLeft = 0;
    player1.mp = 20;
    Hold(k2);
    Frame(player1);
    // The attack key stays down from the first frame on; letting go here would leave no charge to
    // carry through the window.
    while (player1.attacking == 1) {
        EXPECT_EQ(player1.chargeSoundDue, 0) << "no special runs during the strike";
        Frame(player1);
    }
    // The window runs from the strike's last frame; hold through it.
    for (int t = 0; t < 2100; t += 17) Frame(player1);
    EXPECT_EQ(player1.charged, 1);
    EXPECT_EQ(PlaysOf(chargeSound), 1);
    Release(k2);
    Frame(player1);
    ASSERT_EQ(player1Shot.active, 1);
    EXPECT_EQ(player1Shot.kind, SHOT_FIST);
    EXPECT_EQ(player1.charged, 0);
}

TEST_F(ActionSpecials, GolemReachingLevelFiveWithAnOldCharge) {
    player1 = golemP1Template;
    player1.posX = 200.0f;
    player1.facingLeft = 0;
    Hold(k2);
    Frame(player1);
    Release(k2);
    while (player1.attacking == 1) Frame(player1);
    ASSERT_EQ(player1.attackLimit, 1);
    // Moves far past the charge deadline, while the armed charge survives because this golem has
    // no special to spend it on.
    headless::AdvanceClock(10000);
    Frame(player1);
    EXPECT_EQ(player1.charged, 0) << "no special below level 5";

    player1.level = 5;
    Hold(k2);
    headless::ClearRecords();
    UpdateFistStrike(player1);
    // The deadline has long passed, so the first call at level 5 lights the flash without any new
    // window.
    EXPECT_EQ(player1.charged, 1) << "complete at once";
    EXPECT_EQ(player1Shot.active, 0) << "waits for the attack to be let go";
    Release(k2);
    UpdateFistStrike(player1);
    EXPECT_EQ(player1Shot.active, 1);
    EXPECT_EQ(player1Shot.kind, SHOT_FIST);
    // The sound becomes owed only when the special step runs more than a second before the
    // deadline, and below level 5 that step never ran.
    EXPECT_EQ(PlaysOf(chargeSound), 0) << "no sound was ever owed";
}

struct ChargeInputCase {
    const char* name;
    int player;
    int mode;
};

// A full charge through the control step: swing, hold through the window,
// let go. Player 1 on its key; player 2 against the computer on aiAttack.
TEST_F(ActionSpecials, ChargeAndReleaseThroughControl) {
    const ChargeInputCase cases[] = {
        {"player 1 key", 1, MODE_TWO_PLAYERS},
        {"player 1 key against the computer", 1, MODE_VS_COMPUTER},
        {"computer player 2", 2, MODE_VS_COMPUTER},
    };
    for (const ChargeInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gameMode = c.mode;
        Fighter& f = c.player == 1 ? player1 : player2;
        Projectile& shot = c.player == 1 ? player1Shot : player2Shot;
        f = c.player == 1 ? wizardP1Template : wizardP2Template;
        f.level = 4;
        f.posX = 300.0f;
        if (c.player == 2) MakeComputerDriven(f);
        // Presses the attack through whichever input the fighter answers to, so that the rest of
        // the test is the same for a key and for the computer.
        auto hold = [&](bool down) {
            if (c.player == 1)
                headless::SetKey(k2, down);
            else
                f.aiAttack = down;
        };
        hold(true);
        int frames = 0;
        while (f.charged == 0 && frames < 500) {
            Frame(f);
            frames++;
        }
        // The sum is 255 + 1000 = 1255 ms. 74 frames make 1258 ms, and the tolerance accepts from
        // 72 to 76 frames.
        EXPECT_NEAR(frames * 17, 15 * 17 + 1000, 40) << "flash from the window's last second";
        EXPECT_EQ(PlaysOf(chargeSound), 0);
        // 70 frames are 1190 ms, more than the last second that was left at the flash, so the
        // deadline passes with the attack still held.
        for (int i = 0; i < 70; i++) Frame(f);
        EXPECT_EQ(PlaysOf(chargeSound), 1);
        EXPECT_EQ(shot.active, 0) << "held as long as the player likes";
        hold(false);
        Frame(f);
        EXPECT_EQ(shot.active, 1);
        EXPECT_EQ(shot.kind, SHOT_POISON);
        EXPECT_EQ(f.charged, 0);
        EXPECT_EQ(PlaysOf(chargeSound), 1);
    }
}

TEST_F(ActionSpecials, ComputerChargeIgnoresKeyAndKeysIgnoreVirtualAttack) {
    // Against the computer a held period key does not keep player 2's charge.
    gameMode = MODE_VS_COMPUTER;
    // The template's key codes are kept here on purpose of the check: it is the game mode, not a
    // missing key code, that makes the held key count for nothing.
    player2 = wizardP2Template;
    player2.level = 4;
    ArmCharge(player2, 1500);
    Hold(52);
    UpdateChargedShot(player2);
    EXPECT_EQ(player2.attackLimit, 0);

    // With two players the virtual key counts for nothing here.
    SetUp();
    player2 = wizardP2Template;
    player2.level = 4;
    player2.aiAttack = 1;
    ArmCharge(player2, 1500);
    UpdateChargedShot(player2);
    // The charge is dropped with 1500 ms still to go, so letting go cancels it before the last
    // second as well.
    EXPECT_EQ(player2.attackLimit, 0);
}

}  // namespace
