// Measuring part of a Shift-JIS string never cuts a two-byte character.
#include <gtest/gtest.h>

#include "platform/text_bytes.h"

namespace {

// "1P", an ideographic space, "Win", two full-width exclamation marks.
const char kWin[] = "1P\x81\x40Win\x81\x49\x81\x49";

TEST(ShiftJisBytes, CountsOnlyWholeCharacters) {
    struct Case {
        const char* text;
        int count;
        int want;
    } cases[] = {
        {kWin, 9, 9},     // all but the last mark: the width the round result centres on
        {kWin, 11, 11},   // all of it
        {kWin, 10, 9},    // the second mark's lead byte alone is left out
        {kWin, 8, 7},     // so is the first one's
        {kWin, 3, 2},     // and the space's
        {kWin, 100, 11},  // the end of the string stops the count
        {kWin, 0, 0},
        {kWin, -4, 0},
        {"\x82", 5, 0},   // a lead byte right before the end
        {"ab\xa0\xe0", 4, 3},  // 0xA0 is a single byte (half-width area), 0xE0 a lead
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WholeShiftJisBytes(c.text, c.count), c.want) << c.count;
    EXPECT_EQ(platform::WholeShiftJisBytes(nullptr, 5), 0);
}

}  // namespace
