// Fighter drawing: the pose chain, animations, flash, tint and the guard's
// cancel of swing, dash and charge.
#include "tests/battle_action_support.h"

using namespace action;

namespace {

// At this clock the 2/s walk cycle shows its 4th frame, a 12/s single frame
// its only one and the 10/s flash its 2nd: each rate and count shows.
constexpr int kDrawClock = 101500;

// Puts a fighter into a chosen state, calls DrawFighter, and reads the recorded image draws back
// to see which pose was picked. SetUp gives each frame array its own range of handles, so a handle
// tells both the array and the index: 106 is player 1's frame 6, 211 the wizard flash's second.
// Drawing is not free of side effects: a guard pose cancels swing, dash and lit charge, so the
// tests also check the fighter's fields afterwards. The clock is fixed because both the animation
// frames and the deadlines are measured against it.
class ActionDraw : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        for (int i = 0; i < 10; i++) player1Frames[i] = 100 + i;
        for (int i = 0; i < 10; i++) player2Frames[i] = 300 + i;
        for (int i = 0; i < 2; i++) {
            heroChargeFlash[i] = 200 + i;
            wizardChargeFlash[i] = 210 + i;
            bossChargeFlash[i] = 220 + i;
            golemChargeFlash[i] = 230 + i;
        }
        headless::SetClock(kDrawClock);
        // Without ground under it the fighter would show the airborne frame 100 instead of the
        // standing cycle, and no flash.
        player1.onGround = 1;
    }

    // Keeps the drawing order, so a pair such as 103, 201 also proves that the flash is laid over
    // the body.
    static std::vector<int> Handles() {
        std::vector<int> out;
        for (const headless::DrawCall& d : ImageDraws()) out.push_back(d.handle);
        return out;
    }
};

// One row of fighter state with the expected handles in drawing order. guardCancels says whether
// the draw must also wipe attacking, specialState and charged.
struct PoseCase {
    const char* name;
    int character;
    bool shoot, shotPoseAhead, guard;
    int stagger;
    int knockDownLeftMs;   // 0 = no knock-down
    int attacking, specialState;
    float attackProgress;
    int onGround, jumping, charged;
    std::vector<int> handles;
    bool guardCancels;
};

// The first matching pose wins: shooting, then knocked down, guard, attack, hurt. The flash is
// added only over the standing pose. A knock-down shows while more than 1000 ms are left, so 1001
// lies down and 1000 already stands, whereas control is still withheld at exactly 1000.
TEST_F(ActionDraw, PoseChain) {
    const PoseCase cases[] = {
        {"standing cycle", CHAR_HERO, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, {103}, false},
        {"hero flash over standing", CHAR_HERO, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, {103, 201}, false},
        {"wizard flash", CHAR_WIZARD, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, {103, 211}, false},
        {"boss flash", CHAR_BOSS, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, {103, 221}, false},
        {"golem flash", CHAR_GOLEM, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, {103, 231}, false},
        {"airborne: no flash", CHAR_HERO, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, {100}, false},
        {"jump still on the floor", CHAR_HERO, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, {100}, false},
        {"shooting beats guard and swing", CHAR_HERO, 1, 1, 1, 0, 0, 1, 0, 0.5f, 1, 0, 1, {104},
         false},
        {"shooting while knocked down", CHAR_GOLEM, 1, 1, 0, 100, 3000, 0, 0, 0, 1, 0, 0, {104},
         false},
        {"shoot held after the pose ran out", CHAR_HERO, 1, 0, 1, 0, 0, 1, 0, 0.5f, 1, 0, 1, {106},
         true},
        {"hurt and guarding", CHAR_WIZARD, 0, 0, 1, 3, 0, 1, 0, 0.5f, 1, 0, 1, {106}, true},
        {"guard ends a dash", CHAR_HERO, 0, 0, 1, 0, 0, 0, 250, 0, 1, 0, 1, {106}, true},
        {"hurt", CHAR_HERO, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, {107}, false},
        {"golem hurt", CHAR_GOLEM, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, {108}, false},
        {"stagger 7 is not hurt", CHAR_HERO, 0, 0, 0, 7, 0, 0, 0, 0, 1, 0, 0, {103}, false},
        {"knocked down never guards", CHAR_HERO, 0, 0, 1, 100, 3000, 0, 0, 0, 1, 0, 1, {108},
         false},
        {"golem knocked down", CHAR_GOLEM, 0, 0, 0, 100, 1001, 0, 0, 0, 1, 0, 0, {109}, false},
        {"last second of a knock-down stands", CHAR_HERO, 0, 0, 0, 100, 1000, 0, 0, 0, 1, 0, 0,
         {103}, false},
        {"last second of a knock-down swings", CHAR_HERO, 0, 0, 0, 100, 500, 1, 0, 0.2f, 1, 0, 0,
         {105}, false},
        {"wizard swing past horizontal", CHAR_WIZARD, 0, 0, 0, 0, 0, 1, 0, -1.6f, 1, 0, 0, {105},
         false},
        {"golem fist at 70", CHAR_GOLEM, 0, 0, 0, 0, 0, 1, 0, 70.0f, 1, 0, 0, {105}, false},
        {"golem fist past 70", CHAR_GOLEM, 0, 0, 0, 0, 0, 1, 0, 70.5f, 1, 0, 0, {107}, false},
        {"golem fist at -70", CHAR_GOLEM, 0, 0, 0, 0, 0, 1, 0, -70.0f, 1, 0, 0, {105}, false},
        {"golem fist past -70", CHAR_GOLEM, 0, 0, 0, 0, 0, 1, 0, -75.0f, 0, 0, 0, {107}, false},
        {"attack beats hurt", CHAR_WIZARD, 0, 0, 0, 3, 0, 1, 0, 0.0f, 1, 0, 0, {105}, false},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.character = c.character;
        if (c.shoot) Hold(k1);
        if (c.guard) Hold(kS);
        // The shooting pose needs both the held key and a deadline still ahead; a row with the key
        // alone falls through to the poses below it.
        if (c.shotPoseAhead) deadlines[DL_P1_SHOT] = kDrawClock + 400;
        if (c.knockDownLeftMs) deadlines[DL_P1_KNOCKDOWN] = kDrawClock + c.knockDownLeftMs;
        player1.stagger = c.stagger;
        player1.attacking = c.attacking;
        player1.specialState = c.specialState;
        player1.attackProgress = c.attackProgress;
        player1.onGround = c.onGround;
        player1.jumping = c.jumping;
        player1.charged = c.charged;
        // An armed charge is set in every row, so that the last check can show the guard leaves it
        // alone while clearing the lit charge.
        player1.attackLimit = 1;
        DrawFighter(player1, player1Frames);
        EXPECT_EQ(Handles(), c.handles);
        // The flash must match the body in place, mirroring, scale and angle, or it would slide
        // off the figure; hence the loop over all draws rather than just the first.
        for (const headless::DrawCall& d : ImageDraws()) {
            EXPECT_EQ(d.x, 200);
            EXPECT_EQ(d.y, 300);
            EXPECT_EQ(d.mirror, 1);
            EXPECT_EQ(d.scale, 1.0);
            EXPECT_EQ(d.angle, 0.0);
        }
        EXPECT_EQ(player1.attacking, c.guardCancels ? 0 : c.attacking);
        EXPECT_EQ(player1.specialState, c.guardCancels ? 0 : c.specialState);
        EXPECT_EQ(player1.charged, c.guardCancels ? 0 : c.charged);
        EXPECT_EQ(player1.attackLimit, 1) << "an armed charge survives the guard";
    }
}

TEST_F(ActionDraw, ComputerVirtualKeysCountAsHeld) {
    gameMode = MODE_VS_COMPUTER;
    MakeComputerDriven(player2);
    player2.onGround = 1;
    player2.attacking = 1;
    player2.aiGuard = 1;
    DrawFighter(player2, player2Frames);
    EXPECT_EQ(Handles(), std::vector<int>{306});
    EXPECT_EQ(player2.attacking, 0);

    headless::ClearRecords();
    player2.aiShoot = 1;
    // One millisecond ahead is enough for the shooting pose, and it beats the virtual guard, which
    // is still on.
    deadlines[DL_P2_SHOT] = kDrawClock + 1;
    DrawFighter(player2, player2Frames);
    EXPECT_EQ(Handles(), std::vector<int>{304});

    // A shot deadline reached this very millisecond no longer holds the pose.
    headless::ClearRecords();
    deadlines[DL_P2_SHOT] = kDrawClock;
    DrawFighter(player2, player2Frames);
    EXPECT_EQ(Handles(), std::vector<int>{306});
}

struct SwingFrameCase {
    int level;
    int specialState;
    int clock;
    int handle;
};

// At level 2 the swing alternates two frames at 20 a second, so each lasts 50 ms: 100000 gives
// step 2000, even, frame 104; 100050 and 100099 give step 2001, frame 105; 100100 is even again.
// Levels 1 and 3, and a dash at level 2, stay on 105.
TEST_F(ActionDraw, HeroSwingFlickersOnlyAtLevelTwo) {
    const SwingFrameCase cases[] = {
        {1, 0, 100000, 105}, {1, 0, 100050, 105}, {2, 0, 100000, 104}, {2, 0, 100050, 105},
        {2, 0, 100099, 105}, {2, 0, 100100, 104}, {3, 0, 100050, 105}, {2, 180, 100000, 105},
    };
    for (const SwingFrameCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " at " << c.clock);
        SetUp();
        headless::SetClock(c.clock);
        player1.level = c.level;
        // A row with a specialState tests the dash, so the swing is left off and cannot be what
        // picks the frame.
        player1.attacking = c.specialState ? 0 : 1;
        player1.specialState = c.specialState;
        DrawFighter(player1, player1Frames);
        EXPECT_EQ(Handles(), std::vector<int>{c.handle});
    }
}

TEST_F(ActionDraw, PoisonTintCoversFlashAndStopsAtTheFighter) {
    player1.poisoned = 1;
    player1.charged = 1;
    player2.onGround = 1;
    DrawFighter(player1, player1Frames);
    DrawFighter(player2, player2Frames);

    std::vector<headless::DrawCall> draws = ImageDraws();
    // Player 1 gives two draws, body and flash, and player 2 one, which is why the first two are
    // checked for green and the third for no tint.
    ASSERT_EQ(draws.size(), 3u);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(draws[i].tintR, 50);
        EXPECT_EQ(draws[i].tintG, 255);
        EXPECT_EQ(draws[i].tintB, 50);
    }
    EXPECT_EQ(draws[2].tintR, 255);
    EXPECT_EQ(draws[2].tintB, 255);
    // Looks at the last record of any kind, not the last image: the tint must be back to full
    // white when drawing ends, or whatever is drawn next would inherit it.
    const headless::DrawCall& last = headless::Draws().back();
    EXPECT_EQ(last.op, headless::OP_TINT);
    EXPECT_EQ(last.tintR, 255);
    EXPECT_EQ(last.tintG, 255);
    EXPECT_EQ(last.tintB, 255);
}

TEST_F(ActionDraw, GuardStopsDashWhereItIsAndChargeLightsAgain) {
    // A hero mid-dash.
    player1.level = 4;
    player1.facingLeft = 0;
    player1.specialState = 200;
    player1.charged = 1;
    UpdateDashSlash(player1);
    ASSERT_FLOAT_EQ(player1.posX, 205.0f);
    Hold(kS);
    // It is the draw that stops the dash: it sees the guard key and sets specialState to 0, so the
    // next dash step has nothing to move. The one step before it had gone 5 px, from 200 to 205.
    DrawFighter(player1, player1Frames);
    UpdateDashSlash(player1);
    EXPECT_FLOAT_EQ(player1.posX, 205.0f);
    EXPECT_EQ(player1.specialState, 0);

    // A wizard in the last second of a charge window, attack held.
    player2 = wizardP2Template;
    player2.level = 4;
    player2.onGround = 1;
    player2.attackLimit = 1;
    player2.charged = 1;
    // With 500 ms left the window is still open, which the relighting below depends on.
    deadlines[DL_P2_CHARGE] = kDrawClock + 500;
    Hold(52);
    Hold(208);
    DrawFighter(player2, player2Frames);
    EXPECT_EQ(player2.charged, 0);
    Release(208);
    // The guard cleared charged but not attackLimit, so with the guard key up and attack still
    // held inside the window, this step lights the charge again without a new swing.
    UpdateChargedShot(player2);
    EXPECT_EQ(player2.charged, 1);
    EXPECT_EQ(player2.attackLimit, 1);
}

}  // namespace
