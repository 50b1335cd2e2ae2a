// The two sound file writers: 16-bit PCM WAV and CBR MP3 through libmp3lame.
#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "tools/mediagen/sound_synth.h"

namespace snd {

namespace {

int16_t ToPcm(float v) {
    double x = std::round((double)v * 32767.0);
    return (int16_t)std::min(32767.0, std::max(-32768.0, x));
}

void PutLe(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back((uint8_t)(v >> (8 * i)));
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot create: " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = path + ": write failed";
    return ok;
}

// libmp3lame fills some shared lookup tables while an encoder is set up;
// setting encoders up one at a time keeps the parallel encodes apart.
std::mutex lameSetup;

// Extra samples around a loop: what fits in the tag's 12-bit delay and
// padding fields beside LAME's own (1105 delay, at most ~1.7k padding).
constexpr size_t kLoopBefore = 2304;
constexpr size_t kLoopAfter = 1152;

// CRC-16 (polynomial 0x8005, reflected) as the LAME tag uses for itself.
uint16_t TagCrc(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0xa001) : (uint16_t)(crc >> 1);
    }
    return crc;
}

// Adds `before` to the encoder delay and `after` to the padding recorded in
// the LAME tag of the file's first frame, and renews the tag's checksum.
// The file is MPEG-1 stereo, so the Info tag sits after 4 + 32 bytes.
bool ExtendTrim(FILE* f, size_t before, size_t after) {
    uint8_t frame[192];
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(frame, 1, sizeof frame, f) != sizeof frame) return false;
    const size_t info = 36, lameTag = info + 120;
    if (std::memcmp(frame + info, "Info", 4) != 0 || std::memcmp(frame + lameTag, "LAME", 4) != 0) return false;
    uint8_t* trim = frame + lameTag + 21;
    size_t delay = ((size_t)trim[0] << 4) | (trim[1] >> 4);
    size_t padding = ((size_t)(trim[1] & 0x0f) << 8) | trim[2];
    delay += before;
    padding += after;
    if (delay > 0xfff || padding > 0xfff) return false;
    trim[0] = (uint8_t)(delay >> 4);
    trim[1] = (uint8_t)(((delay & 0x0f) << 4) | (padding >> 8));
    trim[2] = (uint8_t)(padding & 0xff);
    uint16_t crc = TagCrc(frame, 190);
    frame[190] = (uint8_t)(crc >> 8);
    frame[191] = (uint8_t)(crc & 0xff);
    return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(frame, 1, sizeof frame, f) == sizeof frame;
}

}  // namespace

bool WriteWav(const std::string& path, const Buffer& buf, int channels, std::string* error) {
    const uint32_t frames = (uint32_t)buf.Frames();
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(&out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(&out, 16, 4);
    PutLe(&out, 1, 2);                          // PCM
    PutLe(&out, (uint32_t)channels, 2);
    PutLe(&out, kRate, 4);
    PutLe(&out, kRate * channels * 2, 4);       // bytes per second
    PutLe(&out, (uint32_t)channels * 2, 2);     // block align
    PutLe(&out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(&out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        PutLe(&out, (uint16_t)ToPcm(buf.left[i]), 2);
        if (channels == 2) PutLe(&out, (uint16_t)ToPcm(buf.right[i]), 2);
    }
    return WriteAll(path, out, error);
}

bool WriteMp3(const std::string& path, const Buffer& input, int kbps, int quality, bool loop,
              std::string* error) {
    // A loop is encoded with its own end before it and its own start after
    // it, so the frames at the seam are coded with the sound that really
    // surrounds them there instead of silence; the tag then tells the
    // decoder to drop those extra samples again.
    const size_t frames = input.Frames();
    const size_t before = loop ? std::min<size_t>(kLoopBefore, frames) : 0;
    const size_t after = loop ? std::min<size_t>(kLoopAfter, frames) : 0;
    Buffer wrapped;
    const Buffer* source = &input;
    if (loop) {
        wrapped.Resize(before + frames + after);
        for (size_t i = 0; i < wrapped.Frames(); ++i) {
            size_t from = (i + frames - before) % frames;
            wrapped.left[i] = input.left[from];
            wrapped.right[i] = input.right[from];
        }
        source = &wrapped;
    }
    const Buffer& buf = *source;
    lame_t lame = nullptr;
    {
        std::lock_guard<std::mutex> lock(lameSetup);
        lame = lame_init();
        if (lame) {
            lame_set_in_samplerate(lame, kRate);
            lame_set_out_samplerate(lame, kRate);
            lame_set_num_channels(lame, 2);
            lame_set_mode(lame, JOINT_STEREO);
            lame_set_VBR(lame, vbr_off);
            lame_set_brate(lame, kbps);
            lame_set_quality(lame, quality);
            // The Info tag carries the encoder delay and padding, which
            // decoders trim: without it every loop would gain a gap.
            lame_set_bWriteVbrTag(lame, 1);
            if (lame_init_params(lame) < 0) {
                lame_close(lame);
                lame = nullptr;
            }
        }
    }
    if (!lame) {
        *error = path + ": libmp3lame would not start";
        return false;
    }
    // "w+b": lame_mp3_tags_fid reads the first frame back to fill the tag.
    FILE* f = std::fopen(path.c_str(), "w+b");
    if (!f) {
        *error = path + ": cannot create: " + std::strerror(errno);
        lame_close(lame);
        return false;
    }
    const int chunk = 1152 * 16;
    std::vector<unsigned char> mp3((size_t)(1.25 * chunk) + 7200);
    bool ok = true;
    const size_t total = buf.Frames();
    for (size_t at = 0; at < total && ok; at += chunk) {
        int n = (int)std::min<size_t>(chunk, total - at);
        int bytes = lame_encode_buffer_ieee_float(lame, buf.left.data() + at, buf.right.data() + at, n,
                                                  mp3.data(), (int)mp3.size());
        ok = bytes >= 0 && std::fwrite(mp3.data(), 1, (size_t)bytes, f) == (size_t)bytes;
    }
    if (ok) {
        int bytes = lame_encode_flush(lame, mp3.data(), (int)mp3.size());
        ok = bytes >= 0 && std::fwrite(mp3.data(), 1, (size_t)bytes, f) == (size_t)bytes;
    }
    if (ok) lame_mp3_tags_fid(lame, f);
    lame_close(lame);
    if (ok && loop) {
        ok = ExtendTrim(f, before, after);
        if (!ok) {
            std::fclose(f);
            *error = path + ": cannot mark the loop's extra samples in the LAME tag";
            return false;
        }
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = path + ": MP3 encoding or writing failed";
    return ok;
}

}  // namespace snd
