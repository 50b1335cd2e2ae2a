/*
 * Gives controls and queries of the headless backend bodies that do no work. Setters ignore their
 * arguments, and queries answer with a constant, an empty string or an empty list. No state passes
 * between them: SetClock(5) followed by Clock() still gives 0.
 */
#include "platform/platform.h"
#include "platform/headless.h"
#include "platform/pending_api.inc"
namespace headless {
// The three list queries return references, so they need objects that outlive the call; nothing
// here ever adds to these.
static std::vector<DrawCall> pendingDraws;
static std::vector<SoundCall> pendingSounds;
static std::vector<std::string> pendingBoxes;
PENDING void Reset() {}
PENDING void SetBaseDirectory(const std::string&) {}
PENDING void SetClock(int) {}
PENDING void AdvanceClock(int) {}
PENDING int Clock() { return 0; }
PENDING void SetCalendarBase(long) {}
PENDING void SetKey(int, bool) {}
PENDING void ReleaseAllKeys() {}
PENDING void SetWindowClosed(bool) {}
PENDING void SetHooks(int (*)(), void (*)()) {}
PENDING const std::vector<DrawCall>& Draws() { return pendingDraws; }
PENDING const std::vector<SoundCall>& Sounds() { return pendingSounds; }
PENDING const std::vector<std::string>& MessageBoxes() { return pendingBoxes; }
PENDING void ClearRecords() {}
PENDING int PresentCount() { return 0; }
PENDING bool LibStarted() { return false; }
PENDING bool LibEnded() { return false; }
// -1 is also what State::windowMode holds before a window mode is requested.
PENDING int WindowModeRequested() { return -1; }
PENDING std::string Caption() { return ""; }
PENDING std::string ImagePath(int) { return ""; }
PENDING int ImageWidth(int) { return 0; }
PENDING int ImageHeight(int) { return 0; }
PENDING std::string SoundPath(int) { return ""; }
PENDING int SoundFrames(int) { return 0; }
PENDING bool SoundPlaying(int) { return false; }
}  // namespace headless
