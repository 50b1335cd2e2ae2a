// Sounds through SDL2_mixer. Every sound is decoded whole at load time and
// converted to the device's format, so the decoding can run on the prefetch
// workers and nothing decodes during play.
//
// Each sound owns a group of mixer channels, one per play buffer the game
// asked for (three), so one sound can sound up to three times at once; a
// fourth play takes over the oldest of its own channels and never cuts off
// another sound.
//
// No audio device: the game runs silent after one warning. Loads still
// decode their files, so a broken sound fails its load just as it would
// with a device; plays and stops of its handle then do nothing.
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_prefetch.h"

namespace sdl {
namespace {

struct Sound {
    std::vector<int16_t> pcm;   // the chunk's samples (the chunk does not own them)
    Mix_Chunk* chunk = nullptr; // null when silent
    int firstChannel = 0;
    int channels = 0;
};

struct Audio {
    bool open = false;          // a device is playing the mix
    bool audioSubsystem = false;
    int rate = platform::kMixerRate;
    Uint16 format = AUDIO_S16SYS;
    int channelCount = platform::kMixerChannels;
    int mixChannels = 0;        // channels handed out to sounds so far
    std::vector<std::unique_ptr<Sound>> sounds;   // handle h is sounds[h - 1]
};

Audio& A() {
    static Audio audio;
    return audio;
}

const int kMaxBuffers = 8;

// Samples stay 16-bit (the device is opened for that); the rate and the
// channel count follow the device.
bool Convert(std::vector<int16_t>* samples, int fromChannels, int fromRate, std::string* reason) {
    const Audio& a = A();
    // The shared decoder has checked against the format the mixer was asked
    // for; the device may have settled on another rate or channel count.
    if (!platform::MixerCanConvert(samples->size() / fromChannels, fromChannels, fromRate, a.rate,
                                   a.channelCount, reason))
        return false;
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(fromChannels), fromRate,
                                 a.format, static_cast<Uint8>(a.channelCount), a.rate);
    if (need < 0) {
        *reason = std::string("cannot convert the samples: ") + SDL_GetError();
        return false;
    }
    if (need == 0) return true;
    size_t bytes = samples->size() * sizeof(int16_t);
    samples->resize((bytes * static_cast<size_t>(cvt.len_mult) + 1) / 2);
    cvt.buf = reinterpret_cast<Uint8*>(samples->data());
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        *reason = std::string("cannot convert the samples: ") + SDL_GetError();
        return false;
    }
    samples->resize(static_cast<size_t>(cvt.len_cvt) / 2);
    return true;
}

const Sound* Lookup(int handle) {
    Audio& a = A();
    if (handle <= 0 || static_cast<size_t>(handle) > a.sounds.size()) return nullptr;
    return a.sounds[handle - 1].get();
}

}  // namespace

bool DecodeSoundForMixer(const std::string& hostPath, std::vector<int16_t>* pcm,
                         std::string* reason) {
    // The shared decoder, so that a file fails here exactly when it fails
    // in the test backend.
    platform::Pcm decoded;
    if (!platform::DecodeSound(hostPath, &decoded, reason)) return false;
    // Without a device the samples have no use once they have decoded.
    if (!A().open) {
        pcm->clear();
        return true;
    }
    if (!Convert(&decoded.samples, decoded.channels, decoded.rate, reason)) return false;
    pcm->swap(decoded.samples);
    return true;
}

void SoundStart() {
    Audio& a = A();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::ReportFailure("LibInit", "(audio device)",
                                std::string(SDL_GetError()) + "; the game runs without sound");
        return;
    }
    a.audioSubsystem = true;
    if (Mix_OpenAudio(platform::kMixerRate, AUDIO_S16SYS, platform::kMixerChannels, 1024) != 0) {
        platform::ReportFailure("LibInit", "(audio device)",
                                std::string(Mix_GetError()) + "; the game runs without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.audioSubsystem = false;
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    a.rate = rate;
    a.format = format;
    a.channelCount = channels;
    a.open = true;
    a.mixChannels = 0;
    Mix_AllocateChannels(0);
    // A program may end without LibEnd (a failed start-up does); the
    // mixer's thread must stop before the samples it plays are freed.
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] { SoundStop(); });
    }
}

void SoundStop() {
    Audio& a = A();
    if (a.open) {
        Mix_HaltChannel(-1);
        for (auto& s : a.sounds)
            if (s->chunk) Mix_FreeChunk(s->chunk);
        Mix_CloseAudio();
    }
    a.sounds.clear();
    if (a.audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    a.audioSubsystem = false;
    a.open = false;
    a.mixChannels = 0;
}

}  // namespace sdl

int LoadSoundHandle(const char* path, int buffers, int) {
    std::string shown = path ? path : "(null)";
    if (!sdl::State().started) {
        platform::ReportFailure("LoadSoundHandle", shown, "the library is not started");
        return -1;
    }
    std::string host;
    if (!platform::ResolveGamePath(path, &host)) {
        platform::ReportFailure("LoadSoundHandle", host, "no such file");
        return -1;
    }
    sdl::Decoded d = sdl::TakeDecoded(host, sdl::DECODE_SOUND);
    if (!d.ok) {
        platform::ReportFailure("LoadSoundHandle", host, d.reason);
        return -1;
    }
    sdl::Audio& a = sdl::A();
    std::unique_ptr<sdl::Sound> s(new sdl::Sound);
    if (a.open) {
        if (d.pcm.empty()) {
            platform::ReportFailure("LoadSoundHandle", host, "no samples");
            return -1;
        }
        s->pcm.swap(d.pcm);
        s->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s->pcm.data()),
                                     static_cast<Uint32>(s->pcm.size() * sizeof(int16_t)));
        if (!s->chunk) {
            platform::ReportFailure("LoadSoundHandle", host, Mix_GetError());
            return -1;
        }
        int count = buffers < 1 ? 1 : buffers > sdl::kMaxBuffers ? sdl::kMaxBuffers : buffers;
        s->firstChannel = a.mixChannels;
        s->channels = count;
        a.mixChannels += count;
        Mix_AllocateChannels(a.mixChannels);
        int handle = static_cast<int>(a.sounds.size()) + 1;
        Mix_GroupChannels(s->firstChannel, s->firstChannel + count - 1, handle);
    }
    a.sounds.push_back(std::move(s));
    return static_cast<int>(a.sounds.size());
}

// Type 3 loops; any other type plays once, in the background. With restart
// 1 a new play starts from the beginning (on a free channel of the sound's
// own, else on its oldest); with 0 a sound already sounding is left alone.
int PlaySoundHandle(int handle, int type, int restart) {
    const sdl::Sound* s = sdl::Lookup(handle);
    if (!s) return -1;
    if (!s->chunk) return 0;
    if (!restart && Mix_GroupNewer(handle) != -1) return 0;
    int channel = Mix_GroupAvailable(handle);
    if (channel == -1) {
        channel = Mix_GroupOldest(handle);
        if (channel == -1) channel = s->firstChannel;
        Mix_HaltChannel(channel);
    }
    if (Mix_PlayChannel(channel, s->chunk, type == 3 ? -1 : 0) == -1) return -1;
    return 0;
}

int StopSoundHandle(int handle) {
    const sdl::Sound* s = sdl::Lookup(handle);
    if (!s) return -1;
    if (s->chunk) Mix_HaltGroup(handle);
    return 0;
}
