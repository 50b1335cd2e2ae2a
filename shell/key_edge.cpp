// Edge detection shared by the menus and the story pages.
#include "platform/platform.h"
#include "shell/frame.h"

int KeyPressed(int scanCode, int* latch) {
    if (IsKeyDown(scanCode) == 0) {
        *latch = 0;
        return 0;
    }
    if (*latch != 0) return 0;
    *latch = 1;
    return 1;
}
