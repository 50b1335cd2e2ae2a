/*
 * Steps through the text one whole character at a time from its start, so a byte is tested as a
 * lead only where a character begins; null text gives 0.
 */
#include "platform/text_bytes.h"

#include "platform/internal.h"

namespace platform {

int WholeShiftJisBytes(const char* text, int byteCount) {
    if (!text) return 0;
    int i = 0;
    while (i < byteCount && text[i]) {
        if (IsShiftJisLead(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= byteCount || !text[i + 1]) break;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

}  // namespace platform
