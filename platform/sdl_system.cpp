// Start-up, shut-down, the window's events, the message box and the clock.
//
// The game keeps running while its window is inactive: SDL forgets held keys
// when the window loses the keyboard, so nothing is left pressed, and the
// frame loop stays paced by the present. A close request (the window's close
// button, or SIGTERM/SIGINT, which SDL turns into SDL_QUIT) is remembered
// wherever events are pumped and reported by the next ProcessMessage.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_prefetch.h"

namespace sdl {

Backend& State() {
    static Backend state;
    return state;
}

void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) State().closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
            State().closeRequested = true;
    }
}

namespace {

bool IsInvisibleDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool CreateWindow(Backend& s) {
    Uint32 flags = SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = kScreenWidth, h = kScreenHeight;
    if (s.windowed) {
        flags |= SDL_WINDOW_RESIZABLE;
    } else {
        // Without a window manager X keeps a full-screen window at the size
        // it was created with, so it is created at the desktop's size
        // (borderless, at the origin); with one, the full-screen flag does
        // the rest.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            w = mode.w;
            h = mode.h;
        }
        x = y = 0;
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const char* caption = s.caption.empty() ? "" : s.caption.c_str();
    s.window = SDL_CreateWindow(caption, x, y, w, h, flags);
    if (!s.window) {
        platform::ReportFailure("LibInit", "(window)", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace
}  // namespace sdl

int ChangeWindowMode(int windowed) {
    sdl::State().windowed = windowed == 1;
    return 0;
}

int SetWindowCaption(const char* text) {
    sdl::Backend& s = sdl::State();
    s.caption = text ? platform::ShiftJisToUtf8(text, static_cast<int>(std::strlen(text))) : "";
    if (s.window) SDL_SetWindowTitle(s.window, s.caption.c_str());
    return 0;
}

int LibInit() {
    sdl::Backend& s = sdl::State();
    if (s.started) return 0;
    // Start-up reads and decodes every media file into buffers that grow as
    // they fill and die once the texture or the sound has its copy. Left to
    // itself glibc raises its mmap threshold after the first such buffer is
    // freed and from then on keeps them all in its heaps (one per decoding
    // thread), about a fifth of the game's memory for the rest of the run.
    // A fixed threshold gives every large buffer its own mapping, returned to
    // the system when it is freed. Fixing it also fixes the trim threshold,
    // which would otherwise have risen with it: at its 128 KiB default the
    // heap is cut back and regrown in every frame, so it gets room for what
    // a frame allocates and lets go of.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Players alt-tab out of a full-screen game; it should stay up.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The sound device first, so the workers know the format to convert to;
    // then the media folder is decoded while the display, the window and
    // the renderer (the slow part: a GL context) are set up.
    sdl::SoundStart();
    sdl::PrefetchRearm();
    std::string media;
    if (platform::ResolveGamePath("media", &media)) sdl::PrefetchStart(media);
    bool video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!video) {
        platform::ReportFailure("LibInit", "(display)", SDL_GetError());
    } else if (!SDL_getenv("SDL_VIDEODRIVER") && sdl::IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        // Without a display SDL falls back to drawing nowhere; a game that
        // nobody can see or stop is worse than one that does not start.
        platform::ReportFailure("LibInit", "(display)", "no display to open a window on (is DISPLAY set?)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        video = false;
    }
    if (!video || !sdl::CreateWindow(s) || !sdl::VideoStart()) {
        sdl::PrefetchStop();
        sdl::SoundStop();
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return -1;
    }
    s.closeRequested = false;
    s.started = true;
    return 0;
}

int LibEnd() {
    sdl::Backend& s = sdl::State();
    if (!s.started) return -1;
    sdl::PrefetchStop();
    sdl::SoundStop();
    sdl::TextStop();
    sdl::VideoStop();
    platform::CloseAllReadFiles();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    s.started = false;
    return 0;
}

int ProcessMessage() {
    sdl::Backend& s = sdl::State();
    if (s.started) sdl::PumpEvents();
    return s.closeRequested ? -1 : 0;
}

void ShowMessageBox(const char* caption, const char* text) {
    std::string cap = caption ? platform::ShiftJisToUtf8(caption, static_cast<int>(std::strlen(caption))) : "";
    std::string body = text ? platform::ShiftJisToUtf8(text, static_cast<int>(std::strlen(text))) : "";
    sdl::Backend& s = sdl::State();
    if (s.started &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, cap.c_str(), body.c_str(), s.window) == 0)
        return;
    // No display to show it on: the player still gets the words.
    std::fprintf(stderr, "tarnhollow: %s: %s\n", cap.c_str(), body.c_str());
    std::fflush(stderr);
}

int GetMilliseconds(int) {
    // Milliseconds of the monotonic clock, like the system timer the game
    // was written for; the game masks it to 31 bits itself.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
                            static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
    return static_cast<int>(static_cast<unsigned int>(ms));
}
