// The title menu: choose the game mode, Space opens the character select.
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

// Rows top to bottom: story, against the computer, two players.
static int TitleRowY(int mode) {
    switch (mode) {
    case MODE_VS_COMPUTER: return 415;
    case MODE_TWO_PLAYERS: return 455;
    default: return 380;
    }
}

void RunTitleScene() {
    if (sceneMusicStarted == 0) {
        PlaySoundHandle(openingMusic, 3, 1);
        sceneMusicStarted = 1;
    }
    // Whatever campaign was running is over once the title shows.
    roundOver = 0;
    storyActive = 0;
    storyChapter = 1;
    storyPage = 0;
    storySubPage = 0;

    // Taken before the keys are read: a move shows from the next frame on.
    menuCursorY = TitleRowY(gameMode);
    DrawImageRotated(320, 240, 1.0, 0.0, titleImage, 1, 0);
    DrawImageRotated(200, menuCursorY, 1.0, 0.0, menuCursorImage, 1, 0);

    // The modes are numbered 0, 1, 2 but listed story first, so the mode
    // number and the row order differ; both keys wrap at the ends.
    if (KeyPressed(KEY_DOWN, &downKeyLatch)) {
        gameMode += 1;
        if (gameMode == 3) gameMode = 0;
    }
    if (KeyPressed(KEY_UP, &upKeyLatch)) {
        gameMode -= 1;
        if (gameMode == -1) gameMode = 2;
    }
    // The latch stays set into the select screen, which therefore ignores
    // this Space until it has been released.
    if (KeyPressed(KEY_SPACE, &confirmKeyLatch)) GoToSelectScene();
}
