// Headless backend: text. Widths are deterministic stand-ins for the real
// font's: half the pixel size for a single-byte character, the full size
// for a double-byte one (the real default font measures 25 and 50 px at
// size 50).
#include <cstdarg>
#include <cstdio>

#include "platform/internal.h"
#include "platform/text_bytes.h"
#include "platform/null_state.h"
#include "platform/platform.h"

using headless::DrawCall;
using headless::NewDraw;
using headless::S;

namespace {

void RecordFont(headless::DrawOp op, int value) {
    DrawCall d = NewDraw(op);
    d.value = value;
    d.drawn = true;
    S().draws.push_back(d);
}

int RecordText(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    DrawCall d = NewDraw(headless::OP_TEXT);
    d.x = x;
    d.y = y;
    d.color = color;
    d.edgeColor = edgeColor;
    d.fontSize = S().fontSize;
    d.fontWeight = S().fontWeight;
    d.fontStyle = S().fontStyle;
    d.drawn = text != nullptr;
    if (text) d.text = text;
    S().draws.push_back(d);
    return d.drawn ? 0 : -1;
}

}  // namespace

int SetFontPixelSize(int size) {
    S().fontSize = size;
    RecordFont(headless::OP_FONT_SIZE, size);
    return 0;
}

int SetFontWeight(int weight) {
    S().fontWeight = weight;
    RecordFont(headless::OP_FONT_WEIGHT, weight);
    return 0;
}

int SetFontStyle(int style) {
    S().fontStyle = style;
    RecordFont(headless::OP_FONT_STYLE, style);
    return 0;
}

int MeasureTextWidth(const char* text, int byteCount, int) {
    if (!text) return 0;
    // The same bytes as the real backend measures: whole characters only.
    int whole = platform::WholeShiftJisBytes(text, byteCount);
    int size = S().fontSize > 0 ? S().fontSize : 0;
    int width = 0;
    for (int i = 0; i < whole;) {
        bool pair = platform::IsShiftJisLead(static_cast<unsigned char>(text[i]));
        width += pair ? size : size / 2;
        i += pair ? 2 : 1;
    }
    return width;
}

int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    return RecordText(x, y, text, color, edgeColor);
}

int DrawTextFormatted(int x, int y, unsigned int color, const char* format, ...) {
    if (!format) return RecordText(x, y, nullptr, color, 0);
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return RecordText(x, y, buffer, color, 0);
}
