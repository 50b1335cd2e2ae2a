// Byte counts of Shift-JIS text, for measuring part of a string.
#pragma once

namespace platform {

// How many of the first byteCount bytes of text make whole characters: a
// lead byte whose second byte lies beyond the count (or is the string's
// end) is left out, and the string's end stops the count.
int WholeShiftJisBytes(const char* text, int byteCount);

}  // namespace platform
