// Weak placeholders for shell routines whose real definitions are still
// being written; a real definition anywhere in the build replaces them.
// This file goes away once every routine exists.
#include "shell/shell.h"
#include "platform/platform.h"

#define PENDING __attribute__((weak))

PENDING int ClockMs() { return GetMilliseconds(0) & 0x7fffffff; }
PENDING int GameMain(const char*) { return 0; }
PENDING void GoToTitleScene() {}
PENDING void GoToSelectScene() {}
PENDING void GoToStoryScene() {}
PENDING void GoToContinueScene() {}
PENDING int LoadAssets() { return 1; }
PENDING void DrawAnimated(float, float, int, const int*, int, float, double, double) {}
PENDING void RunTitleScene() {}
PENDING void RunSelectScene() {}
PENDING void RunFighterSelect(Fighter&) {}
PENDING void RunContinueScene() {}
PENDING void RunStoryScene() {}
