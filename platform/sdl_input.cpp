// The keyboard, read as SDL's key state through the scan-code table in
// keymap.cpp, turned round once so that a game code finds its keys quickly.
// The state is what the last pump of events left; ProcessMessage pumps once
// a frame.
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/sdl_backend.h"

namespace sdl {
namespace {

// For each game code 1-255, the SDL scancodes that give it (two keys share
// a code where keyboards differ, such as the key beside Enter).
const std::vector<std::vector<int>>& SdlKeysByCode() {
    static const std::vector<std::vector<int>> table = [] {
        std::vector<std::vector<int>> t(256);
        for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
            int code = platform::ScanCodeFromSdl(sc);
            if (code > 0 && code < 256) t[code].push_back(sc);
        }
        return t;
    }();
    return table;
}

}  // namespace
}  // namespace sdl

int IsKeyDown(int scanCode) {
    if (scanCode <= 0 || scanCode > 255 || !sdl::State().started) return 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int sc : sdl::SdlKeysByCode()[scanCode])
        if (sc < count && keys[sc]) return 1;
    return 0;
}
