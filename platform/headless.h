// Control and inspection of the headless backend (tests and the replay
// runner only; the shipped game never links it).
#pragma once
#include <string>
#include <vector>

namespace headless {

enum DrawOp {
    OP_CLEAR, OP_PRESENT, OP_IMAGE, OP_IMAGE_ROTATED, OP_TINT, OP_RECT,
    OP_TEXT, OP_FONT_SIZE, OP_FONT_WEIGHT, OP_FONT_STYLE
};

struct DrawCall {
    DrawOp op;
    int handle = 0;          // image handle (OP_IMAGE, OP_IMAGE_ROTATED)
    int x = 0, y = 0;        // position, or x1/y1 of a rect
    int x2 = 0, y2 = 0;      // rect corners
    double scale = 1.0, angle = 0.0;
    int transparent = 0, mirror = 0, filled = 0;
    int tintR = 255, tintG = 255, tintB = 255;   // tint in force at the call
    unsigned int color = 0, edgeColor = 0;
    int value = 0;           // font size / weight / style for OP_FONT_*
    int fontSize = 0, fontWeight = 0, fontStyle = 0;   // in force at OP_TEXT
    std::string text;        // Shift-JIS bytes as drawn (formatted already)
    bool drawn = false;      // the handle was valid, so something was drawn
};

enum SoundOp { SND_PLAY, SND_STOP };
struct SoundCall {
    SoundOp op;
    int handle = 0;
    int type = 0, restart = 0;
    bool valid = false;      // the handle was issued by LoadSoundHandle
};

// Everything back to a fresh process: handles (numbering starts at 1
// again), open files, keys, clock 0, calendar base 0, records, hooks, the
// closed-window and LibInit-fails flags, message boxes, font settings
// (size 16, weight 0, style 0), tint, base directory (back to the default).
// Only the decode cache survives: it is keyed by file content.
void Reset();

// Folder that relative game paths resolve against (default: the folder of
// the running executable, as in the real backend).
void SetBaseDirectory(const std::string& dir);

// Clock: GetMilliseconds returns this value.
void SetClock(int ms);
void AdvanceClock(int ms);
int Clock();
// time(NULL) inside a test binary returns calendarBase + Clock() / 1000.
void SetCalendarBase(long seconds);

// Keyboard: keys the test holds (DirectInput scan codes).
void SetKey(int scanCode, bool down);
void ReleaseAllKeys();

// Window: ProcessMessage returns -1 once closed (after running the hook).
void SetWindowClosed(bool closed);
// LibInit returns -1 while set (start-up failure paths).
void SetLibInitFails(bool fails);

// Hooks the replay runner uses to drive a whole run of the game:
// onProcessMessage runs at the start of each ProcessMessage call and its
// result (0 or -1) is returned; onPresent runs inside each PresentBackScreen.
void SetHooks(int (*onProcessMessage)(), void (*onPresent)());

// What the game did. Drawing with a handle that was never issued (0, -1,
// unknown) is recorded with drawn = false and draws nothing. Text widths
// are fixed stand-ins: size / 2 px per single-byte character, size px per
// double-byte one. Every failed load prints one line on stderr.
const std::vector<DrawCall>& Draws();
const std::vector<SoundCall>& Sounds();
const std::vector<std::string>& MessageBoxes();  // "caption|text", Shift-JIS
void ClearRecords();       // draws and sounds (not message boxes)
int PresentCount();
bool LibStarted();
bool LibEnded();
int WindowModeRequested(); // last ChangeWindowMode argument, -1 if never called
int DrawTarget();          // last SetDrawTarget argument, 0 if never called
std::string Caption();

// What a handle is.
std::string ImagePath(int handle);   // resolved host path, "" if not a handle
int ImageWidth(int handle);
int ImageHeight(int handle);
std::string SoundPath(int handle);
int SoundFrames(int handle);         // decoded length in sample frames
bool SoundPlaying(int handle);       // a play of it was started and not stopped

}  // namespace headless
