// The end of a round: EndRound's one-time arming, the winner overlay, the
// sinking loser and the way on after three seconds.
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

// Ends rounds by calling EndRound and RunRoundResult directly under a hand-set clock, then checks
// the globals, sounds and draws they leave. EndRound has to come first, because it sets the
// deadline that decides when RunRoundResult leaves the result scene. Until then RunRoundResult
// draws the winner and sinks the loser, both judged from the hit points at that frame. Once the
// deadline is past it picks the next scene from the game mode, the story state and the hit points.
const int kStart = 100000;
const int kWinSound = 81, kBattleMusic = 82, kBossMusic = 83;
const int kP1WinImage = 91, kP2WinImage = 92;
// "1P　Win！！" / "2P　Win！！" in Shift-JIS.
const std::string kP1Text = "1P\x81\x40Win\x81\x49\x81\x49";
// Both texts are 11 bytes: two ASCII, one double-byte space, three ASCII and two double-byte
// marks. The escape \x40 ends before the W only because W is no hexadecimal digit; a letter from A
// to F there would be read as part of it.
const std::string kP2Text = "2P\x81\x40Win\x81\x49\x81\x49";

class OutcomeRound : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::FreshHeroes();
        // Both start at the same height, so any sinking shows as a difference from 300.
        player1.posY = player2.posY = 300;
        winSound = kWinSound;
        battleMusic = kBattleMusic;
        bossBattleMusic = kBossMusic;
        p1WinImage = kP1WinImage;
        p2WinImage = kP2WinImage;
        gameMode = MODE_TWO_PLAYERS;
        sceneState = SCENE_BATTLE;
        headless::SetClock(kStart);
    }

    static std::vector<headless::DrawCall> Ops(headless::DrawOp op) { return records::DrawsOf(op); }
    // Counts recorded requests and not what is sounding, so stopping a track twice counts as 2.
    static int Count(headless::SoundOp op, int handle) {
        int n = 0;
        for (const auto& s : headless::Sounds())
            if (s.op == op && s.handle == handle) n++;
        return n;
    }
    static bool ImageDrawn(int handle) {
        for (const auto& d : Ops(headless::OP_IMAGE_ROTATED))
            if (d.handle == handle) return true;
        return false;
    }
    // A knock-out at kStart, then a frame of the result at the given time.
    static void KnockOutThenFrameAt(int ms) {
        // EndRound runs while the clock still shows the knock-out time, which fixes the deadline.
        // The record is cleared only after that, so what a test finds was drawn by the one result
        // frame.
        EndRound();
        headless::SetClock(ms);
        headless::ClearRecords();
        RunRoundResult();
    }
};

TEST_F(OutcomeRound, OnlyTheFirstEndRoundTimesTheResultAndPlaysTheFanfare) {
    EndRound();
    EXPECT_EQ(roundOver, 1);
    EXPECT_EQ(sceneState, SCENE_ROUND_RESULT);
    EXPECT_EQ(deadlines[DL_ROUND_RESULT], kStart + 3000);
    // ASSERT, because the loop below would check nothing if the fanfare had not been played.
    ASSERT_EQ(Count(headless::SND_PLAY, kWinSound), 1);
    for (const auto& s : headless::Sounds()) {
        if (s.op == headless::SND_PLAY && s.handle == kWinSound) {
            EXPECT_EQ(s.type, 1);
            EXPECT_EQ(s.restart, 1);
        }
    }
    EXPECT_EQ(Count(headless::SND_STOP, kBattleMusic), 1);
    EXPECT_EQ(Count(headless::SND_STOP, kBossMusic), 1);

    // The other fighter goes out a second later: nothing is re-armed.
    headless::SetClock(kStart + 1000);
    // Arming again would move the deadline to kStart + 4000 and play the fanfare twice.
    EndRound();
    EXPECT_EQ(deadlines[DL_ROUND_RESULT], kStart + 3000);
    EXPECT_EQ(Count(headless::SND_PLAY, kWinSound), 1);
    // Stopping the music is not held back like the fanfare: both tracks are stopped again on the
    // second call.
    EXPECT_EQ(Count(headless::SND_STOP, kBattleMusic), 2);
    EXPECT_EQ(Count(headless::SND_STOP, kBossMusic), 2);
    EXPECT_EQ(sceneState, SCENE_ROUND_RESULT);
}

TEST_F(OutcomeRound, WinnerOverlayFromTheHitPoints) {
    // A side has lost when its hp is exactly 0 and the other's is not. That is why 0 against -4 is
    // a win for player 2, while 0 against 0 has no winner. The sink values are pixels added to
    // posY in this single frame, and only the loser gets one.
    struct Case {
        const char* name;
        int p1Hp, p2Hp;
        const char* text;   // nullptr: nothing drawn
        int image;
        float p1Sink, p2Sink;
    } cases[] = {
        {"player1Wins", 30, 0, "1P", kP1WinImage, 0, 1},
        {"player2Wins", 0, 12, "2P", kP2WinImage, 1, 0},
        // Player 1 went out first, so player 2 was left below 0: still its win.
        {"player2LeftNegative", 0, -4, "2P", kP2WinImage, 1, 0},
        {"doubleKnockOut", 0, 0, nullptr, 0, 0, 0},
        // The loser healed by a level-up of its own: nobody has won any more.
        {"loserHealed", 20, 5, nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        player1.hp = c.p1Hp;
        player2.hp = c.p2Hp;
        // 16 ms is about one frame and far from the 3000 ms deadline, so the scene cannot change
        // here.
        KnockOutThenFrameAt(kStart + 16);

        EXPECT_FLOAT_EQ(player1.posY, 300 + c.p1Sink);
        EXPECT_FLOAT_EQ(player2.posY, 300 + c.p2Sink);
        auto texts = Ops(headless::OP_TEXT);
        auto images = Ops(headless::OP_IMAGE_ROTATED);
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        const auto& t = texts[0];
        EXPECT_EQ(t.text, c.text[0] == '1' ? kP1Text : kP2Text);
        EXPECT_EQ(t.text.size(), 11u);
        EXPECT_EQ(t.y, 160);
        EXPECT_EQ(t.color, MakeColor(255, 255, 255));
        EXPECT_EQ(t.edgeColor, 0u);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].handle, c.image);
        EXPECT_EQ(images[0].x, 320);
        EXPECT_EQ(images[0].y, 240);
        EXPECT_DOUBLE_EQ(images[0].scale, 1.0);
        EXPECT_EQ(images[0].transparent, 1);
        EXPECT_EQ(images[0].mirror, 0);
        // The image lies over the text.
        const auto& all = headless::Draws();
        // Ops filters by operation and loses the order between text and image, so their positions
        // are looked up in the full record.
        int textAt = -1, imageAt = -1;
        for (int i = 0; i < (int)all.size(); i++) {
            if (all[i].op == headless::OP_TEXT) textAt = i;
            if (all[i].op == headless::OP_IMAGE_ROTATED) imageAt = i;
        }
        EXPECT_LT(textAt, imageAt);
    }
}

// The text is placed by the width of 9 of its 11 bytes, so it sits right of the true centre.
TEST_F(OutcomeRound, TextIsCentredOnItsFirstNineBytes) {
    for (int winner = 1; winner <= 2; winner++) {
        SCOPED_TRACE(winner);
        SetUp();
        (winner == 1 ? player2 : player1).hp = 0;
        KnockOutThenFrameAt(kStart + 16);
        auto texts = Ops(headless::OP_TEXT);
        ASSERT_EQ(texts.size(), 1u);
        // Measured with the font the overlay has just set.
        const std::string& text = winner == 1 ? kP1Text : kP2Text;
        // At size 50 nine bytes of the player 1 text measure 225, and 320 - 112 gives x = 208 with
        // the half pixel dropped. All eleven would measure 275 and give 183.
        int nine = MeasureTextWidth(text.c_str(), 9, 0);
        int eleven = MeasureTextWidth(text.c_str(), 11, 0);
        EXPECT_EQ(texts[0].x, 320 - nine / 2);
        // With equal widths this check would contradict the one above, so it runs only when they
        // differ.
        if (eleven != nine) {
            EXPECT_NE(texts[0].x, 320 - eleven / 2);
        }
    }
}

TEST_F(OutcomeRound, FontIsLeftEdgedAt50PxWeight5) {
    player2.hp = 0;
    KnockOutThenFrameAt(kStart + 16);
    auto size = Ops(headless::OP_FONT_SIZE), weight = Ops(headless::OP_FONT_WEIGHT),
         style = Ops(headless::OP_FONT_STYLE);
    ASSERT_EQ(size.size(), 1u);
    ASSERT_EQ(weight.size(), 1u);
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(size[0].value, 50);
    EXPECT_EQ(weight[0].value, 5);
    EXPECT_EQ(style[0].value, 1);

    // The status display afterwards changes size and weight, not the style.
    headless::ClearRecords();
    DrawStatusDisplay();
    EXPECT_TRUE(Ops(headless::OP_FONT_STYLE).empty());
}

TEST_F(OutcomeRound, Player1WinImageWaitsForBothLevelUps) {
    // Player 1's image needs both level-up deadlines strictly past, so 0 ms left still holds it
    // back. Player 2's image is drawn even while both windows run.
    struct Case {
        const char* name;
        bool player1Wins;
        int p1LevelUpLeft, p2LevelUpLeft;   // ms left at the frame, <= -1 passed
        bool imageShown;
    } cases[] = {
        {"noLevelUps", true, -1000, -1000, true},
        {"player1LevelUpRuns", true, 500, -1000, false},
        {"player2LevelUpRuns", true, -1000, 500, false},
        {"levelUpJustReached", true, 0, -1000, false},
        {"player2NeverWaits", false, 500, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        (c.player1Wins ? player2 : player1).hp = 0;
        // The deadlines count from the frame that is drawn, not from the knock-out: 500 left means
        // 100516.
        int frame = kStart + 16;
        deadlines[DL_P1_LEVEL_UP] = frame + c.p1LevelUpLeft;
        deadlines[DL_P2_LEVEL_UP] = frame + c.p2LevelUpLeft;
        KnockOutThenFrameAt(frame);
        EXPECT_EQ(ImageDrawn(c.player1Wins ? kP1WinImage : kP2WinImage), c.imageShown);
        EXPECT_EQ(Ops(headless::OP_TEXT).size(), 1u);   // the text never waits
    }
}

TEST_F(OutcomeRound, LoserSinksOnePixelPerFrameUntilHealed) {
    player1.hp = 0;
    EndRound();
    // Ten frames reach only 160 ms, well inside the result time, and one pixel each takes posY
    // from 300 to 310.
    for (int i = 1; i <= 10; i++) {
        headless::SetClock(kStart + 16 * i);
        RunRoundResult();
    }
    EXPECT_FLOAT_EQ(player1.posY, 310);

    // The battle runs on under the result: a seventh hit of the knocked-out
    // player 1 raises its level, and the level-up's hit points bring it back.
    player1.hitsLanded = 6;
    player1.posX = 200;
    player2.posX = 260;
    player2.posY = 310;
    // The weapon is a level line at y = 310 from x = 250 to 270, across player 2's position at
    // (260, 310), so ResolveCombat finds a hit.
    player1.weaponLine = MapSegment{250, 310, 270, 310, 0};
    ResolveCombat();
    ASSERT_EQ(player1.level, 2);
    // The hp rises from 0 to 20, so player 1 no longer counts as the loser. The next frame must
    // leave posY at 310 and draw no winner text.
    ASSERT_EQ(player1.hp, 20);
    headless::ClearRecords();
    RunRoundResult();
    EXPECT_FLOAT_EQ(player1.posY, 310);
    EXPECT_TRUE(Ops(headless::OP_TEXT).empty());
}

TEST_F(OutcomeRound, WhereTheRoundLeads) {
    // In a story only player 1 at 0 hp with player 2 not at 0 is a loss; any other outcome moves
    // on a chapter. Chapters stop at 5, and a win that ends on 5 sets the page to 27, whether it
    // was 26 or 30 before. Outside the story the select scene follows whoever won.
    struct Case {
        const char* name;
        int mode, story, chapter, page;
        int p1Hp, p2Hp;
        int scene, chapterAfter, pageAfter;
    } cases[] = {
        {"storyWinChapter1", MODE_VS_COMPUTER, 1, 1, 7, 30, 0, SCENE_STORY, 2, 7},
        {"storyWinChapter2", MODE_VS_COMPUTER, 1, 2, 10, 30, 0, SCENE_STORY, 3, 10},
        {"storyWinChapter3", MODE_VS_COMPUTER, 1, 3, 13, 30, 0, SCENE_STORY, 4, 13},
        {"storyWinChapter4", MODE_VS_COMPUTER, 1, 4, 26, 30, 0, SCENE_STORY, 5, 27},
        {"storyWinCappedAt5", MODE_VS_COMPUTER, 1, 5, 30, 30, 0, SCENE_STORY, 5, 27},
        {"storyDoubleKnockOutIsAWin", MODE_VS_COMPUTER, 1, 2, 10, 0, 0, SCENE_STORY, 3, 10},
        {"storyNobodyOutIsAWin", MODE_VS_COMPUTER, 1, 3, 13, 4, 4, SCENE_STORY, 4, 13},
        {"storyLoss", MODE_VS_COMPUTER, 1, 4, 26, 0, 50, SCENE_CONTINUE, 4, 26},
        {"storyLossOpponentNegative", MODE_VS_COMPUTER, 1, 2, 10, 0, -3, SCENE_CONTINUE, 2, 10},
        {"vsComputer", MODE_VS_COMPUTER, 0, 1, 0, 0, 40, SCENE_SELECT, 1, 0},
        {"twoPlayers", MODE_TWO_PLAYERS, 0, 1, 0, 40, 0, SCENE_SELECT, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gameMode = c.mode;
        storyActive = c.story;
        storyChapter = c.chapter;
        storyPage = c.page;
        player1.hp = c.p1Hp;
        player2.hp = c.p2Hp;

        // At exactly 3000 ms the scene and chapter must be untouched; the step comes at 3001.
        KnockOutThenFrameAt(kStart + 3000);   // reached, not yet passed
        EXPECT_EQ(sceneState, SCENE_ROUND_RESULT);
        EXPECT_EQ(storyChapter, c.chapter);

        headless::SetClock(kStart + 3001);
        RunRoundResult();
        EXPECT_EQ(sceneState, c.scene);
        EXPECT_EQ(storyChapter, c.chapterAfter);
        EXPECT_EQ(storyPage, c.pageAfter);
    }
}

TEST_F(OutcomeRound, AfterAComputerRoundPlayer2AnswersToPlayer1Keys) {
    struct Case {
        const char* name;
        int mode;
        int keys[6];
        int scratchAfter;
    } cases[] = {
        {"vsComputer", MODE_VS_COMPUTER, {30, 32, 17, 31, 2, 3}, 0},
        {"twoPlayers", MODE_TWO_PLAYERS, {203, 205, 200, 208, 51, 52}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gameMode = c.mode;
        if (c.mode == MODE_VS_COMPUTER) {
            // Zeroed keys prove that the values found later were written at the end of the round
            // and not left from the setup.
            player2.keyLeft = player2.keyRight = player2.keyJump = 0;
            player2.keyGuard = player2.keyShoot = player2.keyAttack = 0;
        }
        // Non-zero marks show whether the computer's scratch state is cleared: it must be after a
        // round against the computer, and must survive a two-player round.
        aiScratch.aiActionPending = 1;
        aiScratch.aiModeArmed = 1;
        player1.hp = 0;
        KnockOutThenFrameAt(kStart + 2000);
        EXPECT_EQ(aiScratch.aiActionPending, 1);   // not before the end
        headless::SetClock(kStart + 3001);
        RunRoundResult();
        // The order matches the rows: left, right, jump, guard, shoot, attack.
        const int got[6] = {player2.keyLeft, player2.keyRight, player2.keyJump,
                            player2.keyGuard, player2.keyShoot, player2.keyAttack};
        for (int i = 0; i < 6; i++) EXPECT_EQ(got[i], c.keys[i]) << "key " << i;
        EXPECT_EQ(aiScratch.aiActionPending, c.scratchAfter);
        EXPECT_EQ(aiScratch.aiModeArmed, c.scratchAfter);
        EXPECT_EQ(sceneState, SCENE_SELECT);
    }
}

}  // namespace
