// State the SDL2 backend's files share. Only platform/sdl_*.cpp include it.
#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace sdl {

const int kScreenWidth = 640;
const int kScreenHeight = 480;

struct Backend {
    bool started = false;
    bool windowed = false;          // ChangeWindowMode(1) seen before LibInit
    std::string caption;            // UTF-8
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* backScreen = nullptr;   // 640x480 render target
    bool closeRequested = false;    // SDL_QUIT or a window close was seen
};
Backend& State();

// Drains SDL's event queue without handing anything to the game; only a
// request to close is remembered (the next ProcessMessage reports it).
void PumpEvents();

// Video (sdl_video.cpp).
bool VideoStart();                  // renderer and back screen; reports its own failure
void VideoStop();                   // every texture, then the renderer
// The renderer's draw target is the back screen again (after a present).
void SelectBackScreen();
// The tint of SetDrawTint, for the text drawing.
void ApplyTint(SDL_Texture* texture);
SDL_Color TintedColor(unsigned int color);   // a MakeColor value under the tint

// Text (sdl_text.cpp): fonts open lazily at first use; released here.
void TextStop();

// Sound (sdl_sound.cpp).
void SoundStart();                  // opens the device, or warns once and goes silent
void SoundStop();

}  // namespace sdl
