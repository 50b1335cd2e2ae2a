// Sound decoding shared by both backends: WAV (PCM) by hand, MP3 through
// libmpg123. A damaged file must fail its load, so both readers insist on
// the whole stream being there: a WAV's data chunk must be as long as it
// says, and an MP3 must be a gapless chain of whole frames (and as many as
// its encoder tag promises), since libmpg123 on its own happily plays
// whatever prefix of a cut-off file it is given. Both also refuse what the
// mixer could not convert (a WAV before its samples are unpacked), so a
// file fails alike with a sound device, without one and in the tests.
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <mpg123.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/internal.h"

namespace platform {
namespace {

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t B32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// ---- WAV ---------------------------------------------------------------------

bool DecodeWavMemory(const std::vector<uint8_t>& d, Pcm* out, std::string* reason) {
    if (d.size() < 12 || std::memcmp(&d[0], "RIFF", 4) != 0 || std::memcmp(&d[8], "WAVE", 4) != 0) {
        *reason = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    int channels = 0, rate = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        const uint8_t* chunk = &d[pos];
        uint32_t size = U32(chunk + 4);
        size_t body = pos + 8;
        if (size > d.size() - body) {
            *reason = "file is truncated";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                *reason = "bad format chunk";
                return false;
            }
            uint16_t tag = U16(&d[body]);
            if (tag == 0xfffe && size >= 40) tag = U16(&d[body + 24]);   // extensible: sub-format
            channels = U16(&d[body + 2]);
            rate = static_cast<int>(U32(&d[body + 4]));
            bits = U16(&d[body + 14]);
            if (tag != 1) {
                *reason = "not PCM";
                return false;
            }
            if (channels < 1 || channels > 8 || (bits != 8 && bits != 16)) {
                *reason = "unsupported PCM layout (8- or 16-bit, 1-8 channels)";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                *reason = "data before format chunk";
                return false;
            }
            size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            size_t frames = size / frameBytes;
            if (!MixerCanConvert(frames, channels, rate, kMixerRate, kMixerChannels, reason)) return false;
            out->rate = rate;
            out->channels = channels;
            out->samples.resize(frames * channels);
            const uint8_t* src = &d[body];
            for (size_t i = 0; i < frames * channels; i++) {
                if (bits == 16)
                    out->samples[i] = static_cast<int16_t>(U16(src + i * 2));
                else
                    out->samples[i] = static_cast<int16_t>((src[i] - 128) * 256);
            }
            return true;
        }
        pos = body + size + (size & 1);
    }
    *reason = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

// ---- MP3 ---------------------------------------------------------------------

// Bit rates (kbit/s) of MPEG layer III, by version (1, then 2 and 2.5).
const int kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

struct FrameHeader {
    int length = 0;       // bytes, header included
    bool mpeg1 = false;
    bool mono = false;
};

bool ParseFrameHeader(const uint8_t* p, FrameHeader* h) {
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
    int version = (p[1] >> 3) & 3;   // 0 = 2.5, 2 = 2, 3 = 1
    int layer = (p[1] >> 1) & 3;     // 1 = III
    int bitIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return false;
    h->mpeg1 = version == 3;
    int bitRate = kBitRates[h->mpeg1 ? 0 : 1][bitIndex] * 1000;
    int sampleRate = kSampleRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
    h->length = (h->mpeg1 ? 144 : 72) * bitRate / sampleRate + padding;
    h->mono = (p[3] >> 6) == 3;
    return h->length > 4;
}

// The file must be whole frames from the first to the last byte (an ID3v2
// tag before, an ID3v1 tag after allowed), and hold the frame count that an
// encoder's Xing/Info tag declares.
bool CheckMp3Stream(const std::vector<uint8_t>& d, std::string* reason) {
    size_t pos = 0;
    if (d.size() >= 10 && std::memcmp(&d[0], "ID3", 3) == 0) {
        size_t size = (d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f);
        pos = 10 + size + ((d[5] & 0x10) ? 10 : 0);
    }
    size_t end = d.size();
    if (end >= 128 && end - 128 >= pos && std::memcmp(&d[end - 128], "TAG", 3) == 0) end -= 128;
    long frames = 0;
    long declared = -1;
    bool exactCount = false;
    while (pos < end) {
        FrameHeader h;
        if (end - pos < 4 || !ParseFrameHeader(&d[pos], &h)) {
            *reason = frames ? "damaged frame" : "not an MP3 file";
            return false;
        }
        if (static_cast<size_t>(h.length) > end - pos) {
            *reason = "file is truncated";
            return false;
        }
        if (frames == 0) {
            size_t side = h.mpeg1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
            size_t tag = pos + 4 + side;
            if (tag + 12 <= pos + h.length &&
                (std::memcmp(&d[tag], "Xing", 4) == 0 || std::memcmp(&d[tag], "Info", 4) == 0) &&
                (B32(&d[tag + 4]) & 1)) {
                declared = static_cast<long>(B32(&d[tag + 8]));
                // With every optional field present, an encoder extension
                // ("LAME", or "Lavc"/"Lavf" from libav) follows at +120.
                size_t ext = tag + 120;
                exactCount = ext + 4 <= pos + h.length &&
                             (std::memcmp(&d[ext], "LAME", 4) == 0 || std::memcmp(&d[ext], "Lavc", 4) == 0 ||
                              std::memcmp(&d[ext], "Lavf", 4) == 0);
            }
        }
        frames++;
        pos += h.length;
    }
    if (frames == 0) {
        *reason = "no MP3 frames";
        return false;
    }
    // The tag frame itself carries no sound. LAME and libav leave it out of
    // their count; for other encoders either reading is accepted.
    bool countOk = frames == declared + 1 || (!exactCount && frames == declared);
    if (declared >= 0 && !countOk) {
        *reason = "file is truncated (fewer frames than its header declares)";
        return false;
    }
    return true;
}

bool DecodeMp3Memory(const std::vector<uint8_t>& d, Pcm* out, std::string* reason) {
    if (!CheckMp3Stream(d, reason)) return false;
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        *reason = "cannot start the MP3 decoder";
        return false;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    static const long kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long r : kRates) mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open_feed(mh) == MPG123_OK &&
              mpg123_feed(mh, d.data(), d.size()) == MPG123_OK;
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<int16_t> samples;
    unsigned char buf[32768];
    while (ok) {
        size_t done = 0;
        int r = mpg123_read(mh, buf, sizeof buf, &done);
        if (done) {
            size_t old = samples.size();
            samples.resize(old + done / 2);
            std::memcpy(samples.data() + old, buf, (done / 2) * 2);
        }
        if (r == MPG123_NEW_FORMAT) {
            mpg123_getformat(mh, &rate, &channels, &encoding);
            continue;
        }
        if (r == MPG123_OK) continue;
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
        *reason = std::string("bad MP3: ") + mpg123_strerror(mh);
        ok = false;
    }
    if (ok && (channels < 1 || rate < 1 || samples.empty())) {
        *reason = "no sound in MP3";
        ok = false;
    } else if (!ok && reason->empty()) {
        *reason = "cannot decode MP3";
    }
    mpg123_delete(mh);
    if (!ok) return false;
    samples.resize(samples.size() - samples.size() % channels);
    if (!MixerCanConvert(samples.size() / channels, channels, static_cast<int>(rate), kMixerRate,
                         kMixerChannels, reason))
        return false;
    out->rate = static_cast<int>(rate);
    out->channels = channels;
    out->samples.swap(samples);
    return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

bool DecodeSound(const std::string& hostPath, Pcm* out, std::string* reason) {
    std::string dummy;
    if (!reason) reason = &dummy;
    reason->clear();
    bool wav = EndsWith(hostPath, ".wav");
    if (!wav && !EndsWith(hostPath, ".mp3")) {
        *reason = "unknown sound format (not .wav or .mp3)";
        return false;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeFile(hostPath, &data, reason)) return false;
    Pcm result;
    if (!(wav ? DecodeWavMemory(data, &result, reason) : DecodeMp3Memory(data, &result, reason)))
        return false;
    *out = std::move(result);
    return true;
}

bool MixerCanConvert(size_t frames, int channels, int rate, int mixRate, int mixChannels,
                     std::string* reason) {
    // A header can claim any rate; at a few hertz SDL's resampler would ask
    // for thousands of times the sound's size.
    if (rate < kMinSoundRate || rate > kMaxSoundRate) {
        *reason = "sample rate of " + std::to_string(rate) + " Hz is outside " +
                  std::to_string(kMinSoundRate) + "-" + std::to_string(kMaxSoundRate) + " Hz";
        return false;
    }
    if (channels < 1 || channels > 8) {
        *reason = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (frames == 0) {
        *reason = "holds no samples";
        return false;
    }
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                 static_cast<Uint8>(mixChannels), mixRate);
    if (need < 0) {
        *reason = std::string("cannot convert the samples: ") + SDL_GetError();
        return false;
    }
    // SDL converts in one buffer of len * len_mult bytes, both ints; the
    // samples themselves are handed over with an int length too.
    size_t maxBytes = static_cast<size_t>(INT_MAX) / static_cast<size_t>(need ? cvt.len_mult : 1);
    if (frames > maxBytes / (static_cast<size_t>(channels) * sizeof(int16_t))) {
        *reason = "too long for the mixer to convert";
        return false;
    }
    return true;
}

}  // namespace platform
