// Headless backend: start-up, window, clock, keyboard and the controls a
// test uses to drive them. Nothing here touches a display or a device.
#include <cstdio>
#include <ctime>

#include "platform/internal.h"
#include "platform/null_state.h"
#include "platform/platform.h"

namespace headless {

// Built on the first call, so it is ready even if time() below is called during static
// initialisation.
State& S() {
    static State state;
    return state;
}

// Copies the tint, so a later SetDrawTint doesn't alter records already made.
DrawCall NewDraw(DrawOp op) {
    DrawCall d;
    d.op = op;
    d.tintR = S().tintR;
    d.tintG = S().tintG;
    d.tintB = S().tintB;
    return d;
}

// Puts every field of State back to its initial value, the pictures and sounds through ResetVideo
// and ResetSound. The decode cache is left alone, so files stay known from one test to the next.
void Reset() {
    State& s = S();
    s.clock = 0;
    s.calendarBase = 0;
    for (bool& k : s.keys) k = false;
    s.windowClosed = false;
    s.libInitFails = false;
    s.libStarted = s.libEnded = false;
    s.windowMode = -1;
    s.drawTarget = 0;
    s.caption.clear();
    s.onProcessMessage = nullptr;
    s.onPresent = nullptr;
    s.tintR = s.tintG = s.tintB = 255;
    s.fontSize = 16;
    s.fontWeight = 0;
    s.fontStyle = 0;
    s.draws.clear();
    s.soundCalls.clear();
    s.boxes.clear();
    s.presents = 0;
    ResetVideo();
    ResetSound();
    platform::CloseAllReadFiles();
    // An empty folder means not chosen yet: the next BaseDirectory() call picks the executable's
    // folder again.
    platform::SetBaseDirectory("");
}

void SetBaseDirectory(const std::string& dir) { platform::SetBaseDirectory(dir); }

void SetClock(int ms) { S().clock = static_cast<unsigned>(ms); }
// Unsigned arithmetic lets a negative step move the clock back. Advancing by 1 from 2147483647
// reads back as -2147483648.
void AdvanceClock(int ms) { S().clock += static_cast<unsigned>(ms); }
int Clock() { return static_cast<int>(S().clock); }
void SetCalendarBase(long seconds) { S().calendarBase = seconds; }

void SetKey(int scanCode, bool down) {
    // Code 0 is what ScanCodeFromSdl gives for an unmapped key, so it never counts as a key;
    // IsKeyDown keeps the same bounds.
    if (scanCode > 0 && scanCode < 256) S().keys[scanCode] = down;
}
void ReleaseAllKeys() {
    for (bool& k : S().keys) k = false;
}

void SetWindowClosed(bool closed) { S().windowClosed = closed; }
void SetLibInitFails(bool fails) { S().libInitFails = fails; }

void SetHooks(int (*onProcessMessage)(), void (*onPresent)()) {
    S().onProcessMessage = onProcessMessage;
    S().onPresent = onPresent;
}

const std::vector<DrawCall>& Draws() { return S().draws; }
const std::vector<SoundCall>& Sounds() { return S().soundCalls; }
const std::vector<std::string>& MessageBoxes() { return S().boxes; }
// Message boxes and the present count are kept; Reset clears those.
void ClearRecords() {
    S().draws.clear();
    S().soundCalls.clear();
}
int PresentCount() { return S().presents; }
bool LibStarted() { return S().libStarted; }
bool LibEnded() { return S().libEnded; }
int WindowModeRequested() { return S().windowMode; }
int DrawTarget() { return S().drawTarget; }
std::string Caption() { return S().caption; }

}  // namespace headless

using headless::S;

// The game seeds its random draws with srand(time(NULL)). In a test binary
// or a replay the calendar follows the test's clock instead of the host's,
// so the same inputs give the same fights, byte for byte.
extern "C" time_t time(time_t* out) noexcept {
    // Whole seconds only: base 100 with the clock at 2500 ms gives 102.
    time_t now = static_cast<time_t>(S().calendarBase + static_cast<long>(S().clock / 1000));
    if (out) *out = now;
    return now;
}

// A refusal leaves libStarted false, and it repeats on each call until SetLibInitFails(false) or
// Reset.
int LibInit() {
    if (S().libInitFails) {
        platform::ReportFailure("LibInit", "", "start-up refused (test setting)");
        return -1;
    }
    S().libStarted = true;
    return 0;
}

// libStarted stays set, so after a full run LibStarted() and LibEnded() are both true.
int LibEnd() {
    S().libEnded = true;
    platform::CloseAllReadFiles();
    return 0;
}

int ChangeWindowMode(int windowed) {
    S().windowMode = windowed;
    return 0;
}

int SetWindowCaption(const char* text) {
    S().caption = text ? text : "";
    return 0;
}

int ProcessMessage() {
    int result = 0;
    // The hook runs before the window check, so it can close the window and have this same call
    // return -1, which overrides the hook's own result.
    if (S().onProcessMessage) result = S().onProcessMessage();
    if (S().windowClosed) return -1;
    return result;
}

void ShowMessageBox(const char* caption, const char* text) {
    std::string c = caption ? caption : "";
    std::string t = text ? text : "";
    // The record keeps the caller's bytes, joined as "caption|text"; only the stderr line is
    // converted to UTF-8.
    S().boxes.push_back(c + "|" + t);
    std::fprintf(stderr, "tarnhollow: message box: %s: %s\n",
                 platform::ShiftJisToUtf8(c.c_str(), -1).c_str(),
                 platform::ShiftJisToUtf8(t.c_str(), -1).c_str());
}

// The argument is ignored. Time moves only through SetClock, AdvanceClock and Reset, so a loop
// that waits on it needs a hook to advance the clock.
int GetMilliseconds(int) { return static_cast<int>(S().clock); }

int IsKeyDown(int scanCode) {
    if (scanCode <= 0 || scanCode >= 256) return 0;
    return S().keys[scanCode] ? 1 : 0;
}
