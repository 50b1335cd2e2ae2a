// Firing shots, their kinds, flight, drawing and end.
#include "tests/battle_action_support.h"

using namespace action;

namespace {

// Checks how a shot takes its kind, start and speed from the fighter that fires it, and how it
// then moves, is drawn and ends. FireProjectile fills the shot from the fighter's state;
// UpdateProjectile then advances it by frameSeconds, draws it with an image picked from its kind
// and owner, and clears active once it is out of bounds. The tests share global fighters and
// shots, so table rows call SetUp again by hand, or at least clear the records, before the next
// row counts its draws or sounds.
class ActionShots : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Five different handles let a test tell from a draw record alone which image was chosen.
        plainShotImage = 41;
        slowingShotImage = 42;
        poisonShotImage = 43;
        bossShotImage = 44;
        fistShotImage = 45;
    }
};

struct KindCase {
    const char* name;
    int character;
    int level;
    int walkKey;        // a held key of player 1, 0 = none
    int aiWalk;         // aiLeft of the fighter
    int specialState;
    // Left in the shot before firing; several rows expect it to survive, because firing does not
    // always choose a kind.
    int previousKind;
    int kind;
};

// A walking level-2 wizard fires slowing; a charged wizard fires poison when standing but slowing
// when walking; a charged golem fires the fist. Where no rule applies, the kind already in the
// shot stays, so a level-2 wizard who fired slowing on the move fires slowing again when standing.
TEST_F(ActionShots, KindRules) {
    const KindCase cases[] = {
        {"level-1 wizard walking keeps plain", CHAR_WIZARD, 1, kA, 0, 0, SHOT_PLAIN, SHOT_PLAIN},
        {"level-1 wizard walking keeps slowing", CHAR_WIZARD, 1, kD, 0, 0, SHOT_SLOWING,
         SHOT_SLOWING},
        {"level-2 wizard walking", CHAR_WIZARD, 2, kD, 0, 0, SHOT_PLAIN, SHOT_SLOWING},
        {"level-2 wizard standing keeps slowing", CHAR_WIZARD, 2, 0, 0, 0, SHOT_SLOWING,
         SHOT_SLOWING},
        {"wizard charged standing", CHAR_WIZARD, 4, 0, 0, 1, SHOT_SLOWING, SHOT_POISON},
        {"wizard charged walking", CHAR_WIZARD, 4, kA, 0, 1, SHOT_PLAIN, SHOT_SLOWING},
        {"computer boss walking", CHAR_BOSS, 5, 0, 1, 0, SHOT_POISON, SHOT_SLOWING},
        {"golem charged", CHAR_GOLEM, 5, kA, 0, 1, SHOT_PLAIN, SHOT_FIST},
        {"golem keeps fist", CHAR_GOLEM, 5, 0, 0, 0, SHOT_FIST, SHOT_FIST},
        {"golem ordinary walking", CHAR_GOLEM, 5, kA, 0, 0, SHOT_PLAIN, SHOT_PLAIN},
        {"hero never sets a kind", CHAR_HERO, 5, kA, 1, 1, SHOT_SLOWING, SHOT_SLOWING},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.character = c.character;
        player1.level = c.level;
        // The boss row sets this with no key held, so aiLeft alone has to count as walking.
        player1.aiLeft = c.aiWalk;
        player1.specialState = c.specialState;
        player1Shot.kind = c.previousKind;
        if (c.walkKey) Hold(c.walkKey);
        FireProjectile(player1, player1Shot);
        ASSERT_EQ(player1Shot.active, 1);
        EXPECT_EQ(player1Shot.kind, c.kind);
    }
}

TEST_F(ActionShots, FiredFromTheBodyCentreTowardTheFacing) {
    for (int facingLeft = 0; facingLeft <= 1; facingLeft++) {
        SCOPED_TRACE(facingLeft);
        SetUp();
        player2.facingLeft = facingLeft;
        player2.posX = 321.5f;
        player2.posY = 250.25f;
        FireProjectile(player2, player2Shot);
        EXPECT_EQ(player2Shot.active, 1);
        EXPECT_FLOAT_EQ(player2Shot.posX, 321.5f);
        EXPECT_FLOAT_EQ(player2Shot.posY, 250.25f);
        EXPECT_FLOAT_EQ(player2Shot.velX, facingLeft ? -300.0f : 300.0f);
        EXPECT_FLOAT_EQ(player2Shot.velY, 0.0f);
        EXPECT_EQ(player2Shot.facingLeft, facingLeft);
        EXPECT_EQ(player2.mp, 13);
        // The pose deadline lies 1000 ms after the shot, here at 101000, and goes into the firing
        // fighter's own slot; player 1's must stay at 0.
        EXPECT_EQ(deadlines[DL_P2_SHOT], kStartClock + 1000);
        EXPECT_EQ(deadlines[DL_P1_SHOT], 0);
        ASSERT_EQ(headless::Sounds().size(), 1u);
        EXPECT_EQ(headless::Sounds()[0].handle, fireSound);
        EXPECT_EQ(headless::Sounds()[0].type, 1);
        EXPECT_EQ(headless::Sounds()[0].restart, 1);
    }
}

struct ImageCase {
    const char* name;
    int owner;
    int kind;
    int handle;
};

// The fist image goes by kind alone and wins even over a boss owner. Otherwise the boss has one
// image for its shots, and an unknown kind such as 3 falls back to plain.
TEST_F(ActionShots, ImageByKindAndOwner) {
    const ImageCase cases[] = {
        {"plain", CHAR_WIZARD, SHOT_PLAIN, 41},
        {"slowing", CHAR_WIZARD, SHOT_SLOWING, 42},
        {"poison", CHAR_WIZARD, SHOT_POISON, 43},
        {"fist", CHAR_GOLEM, SHOT_FIST, 45},
        {"an unused value draws plain", CHAR_HERO, 3, 41},
        {"boss plain", CHAR_BOSS, SHOT_PLAIN, 44},
        {"boss slowing", CHAR_BOSS, SHOT_SLOWING, 44},
        {"boss poison", CHAR_BOSS, SHOT_POISON, 44},
        {"fist owned by the boss", CHAR_BOSS, SHOT_FIST, 45},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int facingLeft = 0; facingLeft <= 1; facingLeft++) {
            SetUp();
            player2.character = c.owner;
            // Left of the screen edge with a fraction: the position is
            // truncated toward zero, -20.x to -20 and not -21.
            player2Shot = Projectile{1, -20.0f, 100.9f, facingLeft ? -30.0f : 30.0f, 0.0f,
                                     facingLeft, c.kind};
            // The update moves the shot before drawing it. With a 0.017 s frame, 30 px/s gives
            // 0.51 px, so x becomes -19.49 or -20.51 and is drawn at -19 or -20; rounding down
            // would give -20 and -21. The same truncation turns y 100.9 into 100.
            UpdateProjectile(player2Shot, player2);
            std::vector<headless::DrawCall> draws = ImageDraws();
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].op, headless::OP_IMAGE_ROTATED);
            EXPECT_EQ(draws[0].handle, c.handle);
            EXPECT_EQ(draws[0].x, facingLeft ? -20 : -19);
            EXPECT_EQ(draws[0].y, 100);
            EXPECT_EQ(draws[0].mirror, facingLeft);
            EXPECT_EQ(draws[0].scale, 1.0);
            EXPECT_EQ(draws[0].angle, 0.0);
            EXPECT_EQ(draws[0].transparent, 1);
        }
    }
}

// The golem's uncharged shot does not reset the kind, so a fist that flew off without hitting
// leaves the next ordinary shot a fist too.
TEST_F(ActionShots, ChargedFistKindOutlivesAMissedShot) {
    player1 = golemP1Template;
    player1.posX = 600.0f;
    player1.posY = 300.0f;
    player1.facingLeft = 0;
    player1.specialState = 1;
    FireProjectile(player1, player1Shot);
    player1.specialState = 0;
    ASSERT_EQ(player1Shot.kind, SHOT_FIST);
    int frames = 0;
    // The shot needs 104 px to reach the bound at 704, about 21 frames at 300 px/s; the cap of 100
    // only keeps a shot that never ends from hanging the test.
    while (player1Shot.active == 1 && frames < 100) {
        UpdateProjectile(player1Shot, player1);
        frames++;
    }
    ASSERT_EQ(player1Shot.active, 0);

    FireProjectile(player1, player1Shot);
    // Drops the first shot's draws, so that the single image counted below belongs to the second
    // shot.
    headless::ClearRecords();
    UpdateProjectile(player1Shot, player1);
    EXPECT_EQ(player1Shot.kind, SHOT_FIST);
    ASSERT_EQ(ImageDraws().size(), 1u);
    EXPECT_EQ(ImageDraws()[0].handle, fistShotImage);
}

struct BoundsCase {
    float x, y, velX, velY;
    bool stays;
};

TEST_F(ActionShots, EndsOnLeavingTheStrictBounds) {
    frameSeconds = 0.5f;   // steps of exactly 150 px
    const BoundsCase cases[] = {
        {554.0f, 200.0f, 300.0f, 0.0f, false},    // x 704
        {553.9f, 200.0f, 300.0f, 0.0f, true},     // x 703.9
        {86.0f, 200.0f, -300.0f, 0.0f, false},    // x -64
        {86.1f, 200.0f, -300.0f, 0.0f, true},     // x -63.9
        {300.0f, 394.0f, 0.0f, 300.0f, false},    // y 544
        {300.0f, 393.9f, 0.0f, 300.0f, true},     // y 543.9
        {300.0f, 86.0f, 0.0f, -300.0f, false},    // y -64
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // SetUp is not called between rows, so old draws would otherwise add to the count of one
        // expected below.
        headless::ClearRecords();
        player1Shot = Projectile{1, c.x, c.y, c.velX, c.velY, 0, SHOT_PLAIN};
        UpdateProjectile(player1Shot, player1);
        EXPECT_EQ(player1Shot.active, c.stays ? 1 : 0);
        EXPECT_EQ(ImageDraws().size(), 1u) << "drawn in the frame it leaves";
    }
}

TEST_F(ActionShots, MovesByFrameTimeAndOnlyWhileActive) {
    frameSeconds = 0.03f;
    player1Shot = Projectile{1, 100.0f, 200.0f, 300.0f, 0.0f, 0, SHOT_PLAIN};
    UpdateProjectile(player1Shot, player1);
    // 300 px/s for 0.03 s is 9 px, so 100 becomes 109.
    EXPECT_FLOAT_EQ(player1Shot.posX, 109.0f);

    // An inactive shot keeps its position and velocity, yet the update must neither move nor draw
    // it.
    player1Shot.active = 0;
    headless::ClearRecords();
    UpdateProjectile(player1Shot, player1);
    EXPECT_FLOAT_EQ(player1Shot.posX, 109.0f);
    EXPECT_TRUE(ImageDraws().empty());
}

}  // namespace
