// The end of a round: the winner's text and picture over the still running
// battle, the loser sinking, and after three seconds the way on.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

static const int kResultMs = 3000;
static const int kLastChapter = 5;

// "1P　Win！！" and "2P　Win！！" in Shift-JIS, 11 bytes each.
static const char kP1WinText[] = "1P\x81\x40Win\x81\x49\x81\x49";
static const char kP2WinText[] = "2P\x81\x40Win\x81\x49\x81\x49";
// Centred on the text without its last full-width "！": it reaches further
// right of the centre than left, as it always has.
static const int kMeasuredBytes = 9;

void EndRound() {
    // Called in every frame with a fighter below 1 hp; only the first call of
    // a battle times the result and plays the fanfare.
    if (roundOver == 0) {
        ArmDeadline(DL_ROUND_RESULT, kResultMs);
        PlaySoundHandle(winSound, 1, 1);
        roundOver = 1;
    }
    StopSoundHandle(battleMusic);
    StopSoundHandle(bossBattleMusic);
    sceneState = SCENE_ROUND_RESULT;
}

static void DrawWinner(const char* text, unsigned int colour) {
    int width = MeasureTextWidth(text, kMeasuredBytes, 0);
    DrawTextAt(320 - width / 2, 160, text, colour, 0);
}

static void DrawWinImage(int handle) { DrawImageRotated(320, 240, 1.0, 0.0, handle, 1, 0); }

static int FirstPageOfChapter(int chapter, int page) {
    switch (chapter) {
    case 1: return 0;
    case 2: return 7;
    case 3: return 10;
    case 4: return 13;
    case 5: return 27;
    default: return page;
    }
}

void RunRoundResult() {
    // The font stays edged after the result: later battles draw their
    // digits with it, since the status display never resets the style.
    unsigned int white = MakeColor(255, 255, 255);
    SetFontPixelSize(50);
    SetFontWeight(5);
    SetFontStyle(1);

    // Read anew each frame: the battle runs on underneath, and a loser healed
    // by a level-up stops sinking and loses the opponent's banner.
    if (player1.hp == 0 && player2.hp != 0) {
        player1.posY += 1.0f;
        DrawWinner(kP2WinText, white);
        DrawWinImage(p2WinImage);
    } else if (player2.hp == 0 && player1.hp != 0) {
        player2.posY += 1.0f;
        DrawWinner(kP1WinText, white);
        // Player 1's picture waits for both level-up banners; player 2's
        // never waits. Long-standing behaviour.
        if (ElapsedSinceDeadline(DL_P2_LEVEL_UP) > 0 && ElapsedSinceDeadline(DL_P1_LEVEL_UP) > 0)
            DrawWinImage(p1WinImage);
    }

    if (ElapsedSinceDeadline(DL_ROUND_RESULT) <= 0) return;

    if (gameMode == MODE_VS_COMPUTER) {
        aiScratch.aiActionPending = 0;
        aiScratch.aiModeArmed = 0;
        // The single player also picks the computer's fighter on the next
        // select screen, so player 2 answers to player 1's keys until the
        // next battle start brings back its own.
        player2.keyLeft = 30;
        player2.keyRight = 32;
        player2.keyJump = 17;
        player2.keyGuard = 31;
        player2.keyShoot = 2;
        player2.keyAttack = 3;
    }

    if (storyActive == 1) {
        if (player1.hp == 0 && player2.hp != 0) {
            GoToContinueScene();
            return;
        }
        // A double knock-out counts as a win.
        storyChapter += 1;
        if (storyChapter > kLastChapter) storyChapter = kLastChapter;
        storyPage = FirstPageOfChapter(storyChapter, storyPage);
        GoToStoryScene();
        return;
    }
    GoToSelectScene();
}
