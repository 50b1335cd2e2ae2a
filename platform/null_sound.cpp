// Headless backend: sounds. Each file is decoded for real (a truncated or
// garbage file fails its load as in the game); playing only records the
// call and whether the sound is sounding.
#include "platform/internal.h"
#include "platform/null_state.h"
#include "platform/platform.h"

namespace headless {
namespace {

// Null for a handle that was never issued. The pointer goes into a std::map, so later loads don't
// move it; it lasts until ResetSound clears the map.
SoundEntry* Find(int handle) {
    auto it = S().sounds.find(handle);
    return it == S().sounds.end() ? nullptr : &it->second;
}

void Record(SoundOp op, int handle, int type, int restart, bool valid) {
    SoundCall c;
    c.op = op;
    c.handle = handle;
    c.type = type;
    c.restart = restart;
    c.valid = valid;
    S().soundCalls.push_back(c);
}

}  // namespace

// Numbering restarts at 1, so a handle kept from before a reset may come to name a different
// sound.
void ResetSound() {
    S().sounds.clear();
    S().nextSound = 1;
}

std::string SoundPath(int handle) {
    SoundEntry* e = Find(handle);
    return e ? e->path : std::string();
}
int SoundFrames(int handle) {
    SoundEntry* e = Find(handle);
    return e ? e->frames : 0;
}
bool SoundPlaying(int handle) {
    SoundEntry* e = Find(handle);
    return e && e->playing;
}

}  // namespace headless

using headless::S;

int LoadSoundHandle(const char* path, int, int) {
    const std::string shown = path ? path : "(null)";
    std::string host;
    if (!platform::ResolveGamePath(path, &host)) {
        platform::ReportFailure("LoadSoundHandle", shown, "no such file");
        return -1;
    }
    headless::Decoded known;
    headless::DecodeTicket ticket;
    // Only a successful decode is stored, so a broken file is decoded and reported again on each
    // load.
    if (!headless::FindDecoded(host, 's', &known, &ticket)) {
        platform::Pcm pcm;
        std::string reason;
        if (!platform::DecodeSound(host, &pcm, &reason)) {
            platform::ReportFailure("LoadSoundHandle", host, reason);
            return -1;
        }
        known.frames = static_cast<int>(pcm.Frames());
        headless::StoreDecoded(ticket, known);
    }
    int frames = known.frames;
    // Loading one file twice gives two handles, each with its own playing flag.
    int handle = S().nextSound++;
    S().sounds[handle] = headless::SoundEntry{host, frames, false};
    return handle;
}

// The call is recorded before the handle is checked, so a test also sees failed calls, with valid
// false. The clock doesn't end a sound: playing stays true until StopSoundHandle or a reset.
int PlaySoundHandle(int handle, int type, int restart) {
    headless::SoundEntry* e = headless::Find(handle);
    headless::Record(headless::SND_PLAY, handle, type, restart, e != nullptr);
    if (!e) return -1;
    e->playing = true;
    return 0;
}

// Stopping a known sound that isn't playing still returns 0.
int StopSoundHandle(int handle) {
    headless::SoundEntry* e = headless::Find(handle);
    headless::Record(headless::SND_STOP, handle, 0, 0, e != nullptr);
    if (!e) return -1;
    e->playing = false;
    return 0;
}
