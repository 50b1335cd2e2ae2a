// Decoding the media folder ahead, on worker threads, while the game loads
// it file by file. Every load still gets the result of its own file at its
// own call: a broken file fails exactly the load that names it.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace sdl {

enum DecodeKind { DECODE_IMAGE, DECODE_SOUND };

struct Decoded {
    bool ok = false;
    std::string reason;          // why not, when !ok
    platform::Rgba image;        // pictures
    std::vector<int16_t> pcm;    // sounds, in the mixer's format (empty when silent)
};

// The decoded file at hostPath. The first call starts decoding the whole
// folder the file lies in (the top folder under the executable's) in the
// background; a file already decoded there is handed over, one under way
// is waited for, any other is decoded here and now. A file that changed on
// disk since the folder was scanned is decoded anew.
Decoded TakeDecoded(const std::string& hostPath, DecodeKind kind);

// Starts decoding folder (and its subfolders) ahead now, before the first
// load asks for a file; TakeDecoded then starts nothing further.
void PrefetchStart(const std::string& folder);

// Lets the workers finish their current file and drops what nobody took.
// No decoding ahead happens after this.
void PrefetchStop();
// A new start of the library may decode ahead again.
void PrefetchRearm();

// sdl_sound.cpp: a sound file (MP3 or WAV) as PCM in the mixer's format;
// thread-safe. Validates the file even when there is no audio device.
bool DecodeSoundForMixer(const std::string& hostPath, std::vector<int16_t>* pcm,
                         std::string* reason);

}  // namespace sdl
