// State the headless backend's files share. Only platform/null_*.cpp
// include it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace headless {

struct ImageEntry {
    std::string path;      // resolved host path
    int width = 0, height = 0;
};

struct SoundEntry {
    std::string path;
    int frames = 0;
    bool playing = false;
};

struct State {
    unsigned clock = 0;                 // unsigned so that advancing past 2^31 wraps, not overflows
    long calendarBase = 0;
    bool keys[256] = {};
    bool windowClosed = false;
    bool libInitFails = false;
    bool libStarted = false, libEnded = false;
    int windowMode = -1;
    int drawTarget = 0;
    std::string caption;
    int (*onProcessMessage)() = nullptr;
    void (*onPresent)() = nullptr;

    int tintR = 255, tintG = 255, tintB = 255;
    int fontSize = 16, fontWeight = 0, fontStyle = 0;

    std::map<int, ImageEntry> images;
    int nextImage = 1;
    std::map<int, SoundEntry> sounds;
    int nextSound = 1;

    std::vector<DrawCall> draws;
    std::vector<SoundCall> soundCalls;
    std::vector<std::string> boxes;
    int presents = 0;
};

State& S();

// A record with the tint in force, ready for the caller to fill in.
DrawCall NewDraw(DrawOp op);

// Decoded results by file content, kept for the life of the process: test
// binaries load the whole media folder again and again, often through
// links or copies. A file is known by its identity on disk first (device,
// inode, size, times), then by a hash of its bytes.
struct Decoded {
    int width = 0, height = 0;   // pictures
    int frames = 0;              // sounds
};
struct DecodeTicket {
    std::string fileKey, contentKey;
};
// true (with *out) when the file's content was decoded before; otherwise
// *ticket is what StoreDecoded needs after a successful decode.
bool FindDecoded(const std::string& hostPath, char kind, Decoded* out, DecodeTicket* ticket);
void StoreDecoded(const DecodeTicket& ticket, const Decoded& result);

// Back to their program-start values (called by Reset).
void ResetVideo();
void ResetSound();

}  // namespace headless
