// Pieces of the shell that the frame loop and the scenes share with each
// other (and with tests), but that no other part of the game calls.
#pragma once

// DirectInput scan codes of the menu keys.
enum MenuKey { KEY_ESCAPE = 1, KEY_SPACE = 57, KEY_UP = 200, KEY_DOWN = 208 };

// One press, one action: 1 in the first frame the key is seen held while its
// latch is clear (the latch is then set); a frame with the key up clears it.
int KeyPressed(int scanCode, int* latch);

// Runs the handler(s) of the current scene; a scene outside the table runs
// nothing.
void RunSceneHandlers();

// End-of-pass step of the frame loop: frameSeconds from the time since the
// previous pass.
void UpdateFrameClock();
