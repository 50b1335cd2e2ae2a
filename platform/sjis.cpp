// The game's own strings are Shift-JIS bytes. They are converted as code
// page 932, not as strict Shift_JIS: the two differ for some characters the
// game uses (glibc's SHIFT_JIS maps 0x8160 elsewhere and rejects 0x8740).
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/internal.h"

namespace platform {

bool IsShiftJisLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

std::string ShiftJisToUtf8(const char* text, int byteCount) {
    if (!text) return std::string();
    size_t length = 0;
    // Never read past the terminator, whatever count the caller gave.
    while ((byteCount < 0 || length < static_cast<size_t>(byteCount)) && text[length]) length++;

    static std::mutex lock;
    static iconv_t cd = reinterpret_cast<iconv_t>(-1);
    static bool opened = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!opened) {
        opened = true;
        cd = iconv_open("UTF-8", "CP932");
    }
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep ASCII, mark the rest.
        for (size_t i = 0; i < length; i++) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            out += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* in = text;
    size_t inLeft = length;
    char buf[256];
    while (inLeft > 0) {
        char* dst = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, const_cast<char**>(&in), &inLeft, &dst, &outLeft);
        out.append(buf, dst - buf);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An invalid or cut-off character: show a mark and go on with
            // the next byte, so one bad byte never hides the whole text.
            out += '?';
            in++;
            inLeft--;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace platform
