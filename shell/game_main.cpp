// Start-up, the frame loop and shut-down.
#include <cstring>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

int GameMain(const char* commandLine) {
    SetWindowCaption("Tarnhollow");
    // Only the exact text "-f" keeps the library's full-screen default;
    // "-F", "-f " or "-f x" all give a window.
    if (commandLine == nullptr || std::strcmp(commandLine, "-f") != 0) ChangeWindowMode(1);
    if (LibInit() == -1) return -1;
    SetDrawTarget(-2);
    if (LoadAssets() == -1) return -1;
    lastFrameMs = ClockMs();

    for (;;) {
        if (ProcessMessage() != 0) break;
        if (IsKeyDown(KEY_ESCAPE) != 0) break;
        ClearScreen();
        RunSceneHandlers();
        PresentBackScreen();
        UpdateFrameClock();
    }
    LibEnd();
    return 0;
}
