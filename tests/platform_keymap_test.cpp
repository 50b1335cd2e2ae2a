// The keyboard table: SDL scancodes to the scan codes the game asks for.
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/internal.h"

namespace {

TEST(Keymap, GameKeysGetTheirScanCodes) {
    struct Case {
        SDL_Scancode sdl;
        int code;
    } cases[] = {
        // Player 1: A D W S 1 2; player 2: arrows, comma, period.
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_W, 0x11},
        {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
        {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
        // Menus.
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_RETURN, 28},
        // Row ends and the rest of the main block.
        {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
        // Modifiers: the right-hand ones are the extended codes.
        {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_RALT, 0xB8},
        // Function keys jump after F10.
        {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        // Keypad: digits in keypad rows, Enter and divide are extended.
        {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        // The navigation block is not the keypad.
        {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_DELETE, 0xD3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ScanCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
}

TEST(Keymap, UnknownAndOutOfRangeScancodesGiveZero) {
    for (int sdl : {static_cast<int>(SDL_SCANCODE_UNKNOWN), static_cast<int>(SDL_SCANCODE_MUTE),
                    -1, static_cast<int>(SDL_NUM_SCANCODES), 100000})
        EXPECT_EQ(platform::ScanCodeFromSdl(sdl), 0) << sdl;
}

// Two physical keys with one code would make one held key look like
// another to the game; only the key that sits beside Enter on ISO and ANSI
// boards is allowed to share (it is the same key position).
TEST(Keymap, NoTwoKeysShareACodeExceptTheBackslashPosition) {
    std::set<int> seen;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
        int code = platform::ScanCodeFromSdl(sc);
        if (code == 0) continue;
        EXPECT_GT(code, 0);
        EXPECT_LT(code, 256);
        if (sc == SDL_SCANCODE_NONUSHASH) continue;
        EXPECT_TRUE(seen.insert(code).second) << "code " << code << " given twice, again by "
                                              << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    }
}

}  // namespace
