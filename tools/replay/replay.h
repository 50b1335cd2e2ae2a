// The replay runner: runs the real game (GameMain) on the headless library
// with a virtual clock and scripted keys, and writes one line of JSON per
// frame. For tests and debugging, never for players. The same script gives
// the same output byte for byte: the clock is virtual and time(NULL) follows
// it, so even the game's random draws repeat.
//
// Script format (plain text, one statement per line, '#' starts a comment,
// blank lines ignored, words separated by blanks):
//
//   fps 60                 virtual display rate (default 60, 1-1000)
//   start 0                clock value in ms before the game starts (default 0)
//   frame N down KEY       hold KEY from frame N on
//   frame N up KEY         release KEY at frame N
//   frame N tap KEY [F]    hold KEY for F frames (default 1) from frame N
//   frame N clock +MS      move the clock forward by MS (or back with -MS)
//   frame N clock MS       set the clock to MS
//   frame N close          close the window: the game leaves its loop
//   end N                  close the window at frame N (N frames run, 0..N-1)
//
// KEY is a name or a DirectInput scan code. Names (any case): ESCAPE (ESC),
// SPACE, ENTER, UP, DOWN, LEFT, RIGHT, A-Z, 0-9, COMMA, PERIOD, SLASH, TAB,
// BACKSPACE, LSHIFT, RSHIFT, LCTRL, RCTRL. A single character is always a
// name (1 is the digit key, code 2); a code has two or more digits, decimal
// (57, 02) or hex (0x39). Several statements for one frame apply in file
// order. Numbers elsewhere are decimal or 0x-hex too. Frame numbers and
// tap counts go up to 2147483647, clock values from -4294967295 to
// 4294967295 (the timer is 32 bits wide); a number outside is refused with
// its line, as any other script error.
//
// Frames and the clock. Frame N is the N-th pass of the game's frame loop,
// counted from 0. The pass starts in ProcessMessage: there the runner writes
// the line of frame N-1 (the state after that pass, its handlers, present
// and frame clock), then applies the script's statements for frame N. The
// clock stands still while a frame runs and moves on at each present by one
// display interval: clock = start + presents * 1000 / fps + the script's
// clock moves, in integer arithmetic, so no rounding drift builds up. A
// frame that presents many times (the story fades present 256 times inside
// one frame) moves the clock by as many intervals, as a display-paced
// screen would.
//
// Output line of a frame (keys in this order):
//   {"frame":N,"clock":MS,"presents":P,"sceneState":S,"gameMode":M,
//    "frameSeconds":F,"storyChapter":C,"storyPage":G,"storySubPage":U,
//    "roundOver":R,"p1":{...},"p2":{...},"shot1":{...},"shot2":{...}
//    [,"draws":[...],"sounds":[...]]}
// p1/p2 hold every Fighter field by its name (weaponLine as
// [x1,y1,x2,y2,angle], walkLeft and walkRight as [x,y]); shot1/shot2 every
// Projectile field. Floats are written with 9 significant digits.
#pragma once
#include <functional>
#include <string>

struct ReplayOptions {
    std::string baseDir;        // folder holding media/; "" = the program's own folder
    bool recordCalls = false;   // add each frame's draw and sound calls to its line
    long calendarBase = 0;      // time(NULL) = calendarBase + clock / 1000
    int maxFrames = 360000;     // stop here if the script has no end (100 minutes at 60 fps)
    std::string commandLine;    // what GameMain is given
    // Called once per frame, right after that frame's line is made, with the
    // game's state as the frame left it. It may hold keys (headless::SetKey)
    // for the next frame, or close the window (headless::SetWindowClosed).
    std::function<void(int frame, const std::string& line)> onFrame;
};

struct ReplayResult {
    bool scriptOk = false;      // false: error says why and the game did not run
    std::string error;          // "line 3: unknown key 'SPCE'"
    int exitCode = 0;           // GameMain's result
    int frames = 0;             // frames run (lines written)
    std::string output;         // the JSON lines, each ending in '\n'
};

// Resets the headless library and every game global, then runs the script.
// Not reentrant: one replay at a time per process.
ReplayResult RunReplayScript(const std::string& scriptText, const ReplayOptions& options = {});

// The JSON lines only ("" when the script does not parse).
std::string RunReplay(const std::string& scriptText, const ReplayOptions& options = {});

// DirectInput scan code of a key name or number as the script accepts it,
// -1 when unknown.
int ReplayKeyCode(const std::string& word);
