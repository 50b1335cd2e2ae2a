// After a lost story battle: continue the same chapter, or quit to the title.
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

void RunContinueScene() {
    roundOver = 0;
    menuCursorY = continueChoice == 0 ? 235 : 305;
    DrawImageRotated(320, 240, 1.0, 0.0, continueImage, 1, 0);
    DrawImageRotated(160, menuCursorY, 1.0, 0.0, menuCursorImage, 1, 0);

    if (KeyPressed(KEY_DOWN, &downKeyLatch)) {
        continueChoice += 1;
        if (continueChoice == 2) continueChoice = 0;
    }
    if (KeyPressed(KEY_UP, &upKeyLatch)) {
        continueChoice -= 1;
        if (continueChoice == -1) continueChoice = 1;
    }
    if (KeyPressed(KEY_SPACE, &confirmKeyLatch)) {
        if (continueChoice == 0) {
            // The chapter and page are kept: the story resumes where it was
            // lost, after the player has picked a fighter again.
            gameMode = MODE_STORY;
            GoToSelectScene();
        } else {
            GoToTitleScene();
        }
    }
}
