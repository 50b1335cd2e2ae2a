// Level-up banners, portraits and the status display, read back from the
// headless draw record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"
#include "tests/support/records.h"

namespace {

// Draws the level-up banners, the portraits and the status display into the headless record, then
// compares position, handle, colour and size with literal values. The fixture gives the global
// image slots made-up but distinct handles, so the handle in a record tells which picture was
// chosen. Time stands at kStart unless a test moves it, and the time left comes from where a test
// puts the level-up deadlines. Table rows share these globals and one growing draw record, so a
// loop runs SetUp again before it changes a fighter and draws.
const int kStart = 100000;
const int kP1LevelUp = 201, kP2LevelUp = 202, kSkillBase = 300;

class OutcomeDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::FreshHeroes();
        p1LevelUpImage = kP1LevelUp;
        p2LevelUpImage = kP2LevelUp;
        // Sixteen slots get handles 300 to 315, so an expected kSkillBase + 7 can only mean slot
        // 7.
        for (int i = 0; i < 16; i++) skillImages[i] = kSkillBase + i;
        player1Frames[0] = 401;
        player2Frames[0] = 402;
        headless::SetClock(kStart);
        headless::ClearRecords();
    }

    static std::vector<headless::DrawCall> Ops(headless::DrawOp op) { return records::DrawsOf(op); }
    // The one banner drawn, or 0 for none; fails on more than one.
    static int BannerDrawn() {
        auto images = Ops(headless::OP_IMAGE_ROTATED);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns int.
        EXPECT_LE(images.size(), 1u);
        if (images.empty()) return 0;
        const auto& d = images[0];
        EXPECT_EQ(d.x, 320);
        EXPECT_EQ(d.y, 240);
        EXPECT_DOUBLE_EQ(d.scale, 1.0);
        EXPECT_DOUBLE_EQ(d.angle, 0.0);
        EXPECT_EQ(d.transparent, 1);
        EXPECT_EQ(d.mirror, 0);
        return d.handle;
    }
};

TEST_F(OutcomeDisplay, Player1BannerByCharacterLevelAndTimeLeft) {
    // The window is 4000 ms long. A level with a skill shows the plain banner above 2000 ms left,
    // nothing at exactly 2000 and the skill image below it; a level without one keeps the plain
    // banner until the deadline. The slot is the level plus 0 for the hero, 5 for the wizard and
    // 10 for the golem, so wizard level 4 expects slot 9, handle 309.
    struct Case {
        const char* name;
        int character, level;
        int remaining;   // ms until the level-up deadline
        int expected;    // handle drawn, 0 for none
    } cases[] = {
        {"heroSkillFirstHalf", CHAR_HERO, 2, 4000, kP1LevelUp},
        {"heroSkillJustBeforeHalf", CHAR_HERO, 2, 2001, kP1LevelUp},
        {"heroSkillExactlyHalf", CHAR_HERO, 2, 2000, 0},
        {"heroSkillSecondHalf", CHAR_HERO, 2, 1999, kSkillBase + 2},
        {"heroSkillLastMs", CHAR_HERO, 2, 1, kSkillBase + 2},
        {"heroSkillReached", CHAR_HERO, 2, 0, 0},
        {"heroSkillPassed", CHAR_HERO, 2, -1, 0},
        {"heroLevel4", CHAR_HERO, 4, 1000, kSkillBase + 4},
        {"heroLevel3Whole", CHAR_HERO, 3, 1000, kP1LevelUp},
        {"heroLevel3ExactlyHalf", CHAR_HERO, 3, 2000, kP1LevelUp},
        {"heroLevel3Reached", CHAR_HERO, 3, 0, 0},
        {"wizardLevel2", CHAR_WIZARD, 2, 1000, kSkillBase + 7},
        {"wizardLevel4", CHAR_WIZARD, 4, 1000, kSkillBase + 9},
        {"wizardLevel3", CHAR_WIZARD, 3, 1000, kP1LevelUp},
        {"golemLevel2", CHAR_GOLEM, 2, 1000, kP1LevelUp},
        {"golemLevel3", CHAR_GOLEM, 3, 1000, kSkillBase + 13},
        {"golemLevel4", CHAR_GOLEM, 4, 1000, kP1LevelUp},
        {"golemLevel5", CHAR_GOLEM, 5, 1000, kSkillBase + 15},
        {"golemLevel5FirstHalf", CHAR_GOLEM, 5, 3000, kP1LevelUp},
        {"otherCharacter", 3, 2, 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.character = c.character;
        player1.level = c.level;
        // With 2001 ms left the deadline is 102001 against a clock of 100000, one millisecond
        // before the half.
        deadlines[DL_P1_LEVEL_UP] = kStart + c.remaining;
        DrawLevelUpBanners();
        EXPECT_EQ(BannerDrawn(), c.expected);
    }
}

TEST_F(OutcomeDisplay, NoBannerForTheBoss) {
    player2 = bossP2Template;
    // One time in each half of the window, so neither the plain banner nor a skill image may
    // appear.
    for (int remaining : {3500, 1500}) {
        for (int level : {2, 3, 4, 5}) {
            SetUp();
            player2 = bossP2Template;
            // The level is set after the template is copied, since the copy overwrites the whole
            // fighter.
            player2.level = level;
            deadlines[DL_P2_LEVEL_UP] = kStart + remaining;
            DrawLevelUpBanners();
            EXPECT_EQ(BannerDrawn(), 0) << level << " " << remaining;
        }
    }
}

// Player 2's banner needs player 1's deadline to be strictly past: 0 ms left still blocks it, -1
// lets it through. Both fighters are at level 2, so a skill phase shows slot 2.
TEST_F(OutcomeDisplay, Player2BannerWaitsForPlayer1Window) {
    struct Case {
        const char* name;
        int p1Remaining, p2Remaining;
        int expected;
    } cases[] = {
        {"player1Shows", 2500, 3500, kP1LevelUp},
        // Player 1's window still runs in a phase that draws nothing.
        {"player1SilentStillBlocks", 2000, 1500, 0},
        {"player1Reached", 0, 1500, 0},
        {"player1PassedSkillPhase", -1, 1500, kSkillBase + 2},
        {"player1PassedFirstPhase", -1, 3000, kP2LevelUp},
        {"player2EndedFirst", -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.level = 2;
        player2.level = 2;
        deadlines[DL_P1_LEVEL_UP] = kStart + c.p1Remaining;
        deadlines[DL_P2_LEVEL_UP] = kStart + c.p2Remaining;
        DrawLevelUpBanners();
        EXPECT_EQ(BannerDrawn(), c.expected);
    }
}

TEST_F(OutcomeDisplay, BannersOverTheirWholeWindows) {
    // Player 2 levels up 1000 ms after player 1 and shows only its last 1000 ms.
    player1.level = 2;
    player2 = wizardP2Template;
    player2.level = 2;
    deadlines[DL_P1_LEVEL_UP] = kStart + 4000;
    deadlines[DL_P2_LEVEL_UP] = kStart + 5000;
    // Samples at 0, 250 and so on up to 6000 ms make 25 entries, and t / 250 is the index of each.
    int shown[6000 / 250 + 1];
    for (int t = 0; t <= 6000; t += 250) {
        headless::SetClock(kStart + t);
        headless::ClearRecords();
        DrawLevelUpBanners();
        shown[t / 250] = BannerDrawn();
    }
    for (int t = 0; t <= 6000; t += 250) {
        // Player 1 has 4000 - t left, so t = 2000 is its exact half and t = 4000 its deadline,
        // both blank. At t = 4250 player 2 has 750 ms left, already its second half, so the
        // wizard's slot 7 appears and its plain banner is never seen.
        int expected = t < 2000 ? kP1LevelUp
                       : t == 2000 ? 0
                       : t < 4000 ? kSkillBase + 2
                       : t == 4000 ? 0
                       : t < 5000 ? kSkillBase + 7
                       : 0;
        EXPECT_EQ(shown[t / 250], expected) << "at " << t << " ms";
    }
}

TEST_F(OutcomeDisplay, PortraitsAreFirstFramesSmallAtTheTop) {
    DrawPortraits();
    auto images = Ops(headless::OP_IMAGE_ROTATED);
    ASSERT_EQ(images.size(), 2u);
    // Player 1's portrait must be recorded first, as the loop compares by position in the record.
    const int handles[] = {401, 402}, xs[] = {105, 405};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(images[i].handle, handles[i]);
        EXPECT_EQ(images[i].x, xs[i]);
        EXPECT_EQ(images[i].y, 35);
        EXPECT_DOUBLE_EQ(images[i].scale, 0.4);
        EXPECT_DOUBLE_EQ(images[i].angle, 0.0);
        EXPECT_EQ(images[i].transparent, 1);
        EXPECT_EQ(images[i].mirror, 0);
    }
}

TEST_F(OutcomeDisplay, StatusNumbersAndBars) {
    // The six numbers all differ, so a value drawn in another one's place fails.
    player1.level = 3; player1.hp = 47; player1.mp = 12;
    player2 = golemP2Template;
    player2.level = 2; player2.hp = 61; player2.mp = 9;
    DrawStatusDisplay();

    unsigned red = MakeColor(255, 0, 0), blue = MakeColor(0, 0, 255),
             green = MakeColor(0, 255, 0);
    auto sizes = Ops(headless::OP_FONT_SIZE);
    auto weights = Ops(headless::OP_FONT_WEIGHT);
    // One size and one weight are set for all six texts together.
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(sizes[0].value, 26);
    EXPECT_EQ(weights[0].value, 9);
    // The style is left alone, so whatever style was in force before stays.
    EXPECT_TRUE(Ops(headless::OP_FONT_STYLE).empty());

    // The order is level, hp, mp for player 1 and then for player 2, whose column lies 300 pixels
    // to the right. The trailing space is part of the drawn text.
    struct Text {
        int x, y;
        const char* text;
        unsigned colour;
    } texts[] = {
        {180, 24, "3 ", red},  {93, 54, "47 ", red},  {93, 89, "12 ", red},
        {480, 24, "2 ", blue}, {393, 54, "61 ", blue}, {393, 89, "9 ", blue},
    };
    auto drawn = Ops(headless::OP_TEXT);
    ASSERT_EQ(drawn.size(), 6u);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].x, texts[i].x);
        EXPECT_EQ(drawn[i].y, texts[i].y);
        EXPECT_EQ(drawn[i].text, texts[i].text);
        EXPECT_EQ(drawn[i].color, texts[i].colour);
    }

    // A bar is one pixel wide per point: hp 47 runs from 140 to 187, and hp 61 from 440 to 501.
    // The hp bars take the player's colour, while both mp bars are green.
    struct Bar {
        int x1, y1, x2, y2;
        unsigned colour;
    } bars[] = {
        {140, 58, 187, 75, red}, {140, 93, 152, 110, green},
        {440, 58, 501, 75, blue}, {440, 93, 449, 110, green},
    };
    auto rects = Ops(headless::OP_RECT);
    ASSERT_EQ(rects.size(), 4u);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rects[i].x, bars[i].x1);
        EXPECT_EQ(rects[i].y, bars[i].y1);
        EXPECT_EQ(rects[i].x2, bars[i].x2);
        EXPECT_EQ(rects[i].y2, bars[i].y2);
        EXPECT_EQ(rects[i].color, bars[i].colour);
        EXPECT_EQ(rects[i].filled, 1);
    }
}

// A value below zero must not put the right edge left of the start: -7 gives width 0. Nothing caps
// a large value either, so 420 reaches from 140 to 560.
TEST_F(OutcomeDisplay, BarWidthsFollowTheValue) {
    struct Case {
        const char* name;
        int value;
        int width;
    } cases[] = {
        {"empty", 0, 0},
        {"negativeIsEmptyNotReversed", -7, 0},
        {"onePoint", 1, 1},
        {"noUpperBound", 420, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.hp = c.value;
        player2.hp = c.value;
        player2.mp = c.value;
        DrawStatusDisplay();
        auto rects = Ops(headless::OP_RECT);
        // Four rectangles are expected even for the empty rows, so an empty bar is still drawn
        // with zero width and the indices below hold.
        ASSERT_EQ(rects.size(), 4u);
        EXPECT_EQ(rects[0].x2 - rects[0].x, c.width);   // player 1's hp
        EXPECT_EQ(rects[2].x2 - rects[2].x, c.width);   // player 2's hp
        EXPECT_EQ(rects[3].x2 - rects[3].x, c.width);   // player 2's mp
        auto texts = Ops(headless::OP_TEXT);
        // The number is not clamped as the bar is: -7 has an empty bar but still reads "-7 ".
        EXPECT_EQ(texts[1].text, std::to_string(c.value) + " ");
    }
}

}  // namespace
