// Media files made of a header alone: pictures and sounds whose header
// claims what the bytes after it cannot back up.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>

namespace mediaheaders {

inline void PutBig32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; i--) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A PNG chunk with its length and checksum.
inline std::string PngChunk(const char* type, const std::string& body) {
    std::string typed = std::string(type, 4) + body;
    std::string s;
    PutBig32(s, static_cast<uint32_t>(body.size()));
    s += typed;
    PutBig32(s, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    return s;
}

// A well-formed 8-bit RGBA PNG header claiming w x h, an empty image data
// chunk and the end: the pixels would have to come from nowhere.
inline std::string HeaderOnlyPng(uint32_t w, uint32_t h) {
    std::string ihdr;
    PutBig32(ihdr, w);
    PutBig32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);   // not interlaced
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "") +
           PngChunk("IEND", "");
}

// A WAV file's bytes with the sample rate (and the byte rate) of its
// header changed, the samples left as they are. The header must be the
// plain 44-byte one.
inline std::string WithSampleRate(std::string wav, uint32_t rate) {
    if (wav.size() < 44) return wav;
    uint32_t channels = static_cast<uint8_t>(wav[22]);
    uint32_t bits = static_cast<uint8_t>(wav[34]);
    uint32_t byteRate = rate * channels * (bits / 8);
    for (int i = 0; i < 4; i++) {
        wav[24 + i] = static_cast<char>(rate >> (8 * i));
        wav[28 + i] = static_cast<char>(byteRate >> (8 * i));
    }
    return wav;
}

}  // namespace mediaheaders
