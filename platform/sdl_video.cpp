// The back screen, pictures and drawing.
//
// Everything is drawn into a 640x480 render-target texture; presenting
// copies it to the window, scaled to fit with 4:3 kept (black bars) and
// nearest-neighbour sampling, so full screen and a resized window look alike.
//
// The pace is the layer's own 60 Hz deadline, not vsync: the game counts some
// movements in frames and its story fades in presents, so the pace has to be
// steady, and vsync is not (it does not pace at all on some renderers).
// What is left of a frame after the present goes to uploading pictures that
// loaded but have not been drawn yet.
#include <cerrno>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/screen_fit.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_prefetch.h"

namespace sdl {
namespace {

// One decoded picture. Its pixels go to the renderer when it is first drawn,
// or earlier in the idle time between frames: start-up then never waits for
// a hundred uploads, and a picture that loaded has been checked in full.
struct Picture {
    SDL_Texture* texture = nullptr;
    platform::Rgba pixels;          // until uploaded
    std::string path;               // for a report if the upload fails
    bool failed = false;
};

struct Image {
    int picture;                    // index into pictures; strips share one
    SDL_Rect source;
};

struct Video {
    std::vector<std::unique_ptr<Picture>> pictures;
    std::vector<Image> images;      // handle h is images[h - 1]
    size_t nextUpload = 0;          // pictures before this one are uploaded (or failed)
    int maxTextureW = 0, maxTextureH = 0;   // 0: no limit known
    Uint8 tintR = 255, tintG = 255, tintB = 255;
    // Present pacing: frame n of the current run is due at base + n / 60 s.
    bool paced = false;
    timespec base{};
    long long frameIndex = 0;
};

Video& V() {
    static Video video;
    return video;
}

const long long kNanos = 1000000000ll;

long long ToNanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * kNanos + t.tv_nsec; }

timespec FromNanos(long long n) {
    timespec t;
    t.tv_sec = static_cast<time_t>(n / kNanos);
    t.tv_nsec = static_cast<long>(n % kNanos);
    return t;
}

// The picture's texture, uploading it now if that has not happened yet;
// null if it cannot be made.
SDL_Texture* TextureOf(Picture& p) {
    if (p.texture || p.failed) return p.texture;
    Backend& s = State();
    SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       p.pixels.width, p.pixels.height);
    if (t && SDL_UpdateTexture(t, nullptr, p.pixels.pixels.data(), p.pixels.width * 4) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (!t) {
        platform::ReportFailure("DrawImage", p.path, std::string("cannot make a texture: ") + SDL_GetError());
        p.failed = true;
    } else {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        p.texture = t;
    }
    p.pixels = platform::Rgba();
    return p.texture;
}

// Uploads waiting pictures until untilNs (monotonic) is near.
void UploadWhileIdle(long long untilNs) {
    Video& v = V();
    const long long kMargin = 3000000;   // an upload of a full screen takes about 1 ms
    while (v.nextUpload < v.pictures.size()) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (ToNanos(now) + kMargin > untilNs) break;
        TextureOf(*v.pictures[v.nextUpload++]);
    }
}

void WaitForNextFrame() {
    Video& v = V();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long nowNs = ToNanos(now);
    if (!v.paced) {
        v.paced = true;
        v.base = now;
        v.frameIndex = 0;
        return;
    }
    v.frameIndex++;
    long long due = ToNanos(v.base) + v.frameIndex * kNanos / 60;
    if (nowNs > due + kNanos / 60) {
        // More than a frame behind (a stall, a slow load): start a new run
        // from now instead of rushing frames out to catch up.
        v.base = now;
        v.frameIndex = 0;
        return;
    }
    UploadWhileIdle(due);
    timespec target = FromNanos(due);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

struct Drawable {
    SDL_Texture* texture;
    const SDL_Rect* source;
};

bool Lookup(int handle, Drawable* out) {
    Video& v = V();
    if (handle <= 0 || static_cast<size_t>(handle) > v.images.size()) return false;
    const Image& img = v.images[handle - 1];
    SDL_Texture* t = TextureOf(*v.pictures[img.picture]);
    if (!t) return false;
    out->texture = t;
    out->source = &img.source;
    return true;
}

void PrepareTexture(SDL_Texture* texture, int transparent) {
    Video& v = V();
    SDL_SetTextureBlendMode(texture, transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, v.tintR, v.tintG, v.tintB);
}

// The picture of a game path, decoded, as an index into pictures; -1 after
// reporting why not.
int LoadPicture(const char* operation, const char* path, int* width, int* height) {
    Backend& s = State();
    std::string shown = path ? path : "(null)";
    if (!s.started) {
        platform::ReportFailure(operation, shown, "the library is not started");
        return -1;
    }
    std::string host;
    if (!platform::ResolveGamePath(path, &host)) {
        platform::ReportFailure(operation, host, "no such file");
        return -1;
    }
    Decoded d = TakeDecoded(host, DECODE_IMAGE);
    if (!d.ok) {
        platform::ReportFailure(operation, host, d.reason);
        return -1;
    }
    Video& v = V();
    if ((v.maxTextureW > 0 && d.image.width > v.maxTextureW) ||
        (v.maxTextureH > 0 && d.image.height > v.maxTextureH)) {
        platform::ReportFailure(operation, host, "picture is larger than the renderer's textures");
        return -1;
    }
    std::unique_ptr<Picture> p(new Picture);
    *width = d.image.width;
    *height = d.image.height;
    p->pixels = std::move(d.image);
    p->path = host;
    v.pictures.push_back(std::move(p));
    return static_cast<int>(v.pictures.size()) - 1;
}

int AddImage(int picture, int x, int y, int w, int h) {
    V().images.push_back(Image{picture, SDL_Rect{x, y, w, h}});
    return static_cast<int>(V().images.size());
}

}  // namespace

bool VideoStart() {
    Backend& s = State();
    const Uint32 wanted[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE,
                             SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE};
    for (Uint32 flags : wanted) {
        s.renderer = SDL_CreateRenderer(s.window, -1, flags);
        if (s.renderer) break;
    }
    if (!s.renderer) {
        platform::ReportFailure("LibInit", "(renderer)", SDL_GetError());
        return false;
    }
    s.backScreen = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     kScreenWidth, kScreenHeight);
    if (!s.backScreen) {
        platform::ReportFailure("LibInit", "(back screen)", SDL_GetError());
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(s.backScreen, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) {
        V().maxTextureW = info.max_texture_width;
        V().maxTextureH = info.max_texture_height;
    }
    SelectBackScreen();
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    V().paced = false;
    return true;
}

void VideoStop() {
    Backend& s = State();
    Video& v = V();
    for (auto& p : v.pictures)
        if (p->texture) SDL_DestroyTexture(p->texture);
    v.pictures.clear();
    v.images.clear();
    v.nextUpload = 0;
    v.tintR = v.tintG = v.tintB = 255;
    v.paced = false;
    if (s.backScreen) SDL_DestroyTexture(s.backScreen);
    s.backScreen = nullptr;
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
}

void SelectBackScreen() {
    Backend& s = State();
    SDL_SetRenderTarget(s.renderer, s.backScreen);
}

void ApplyTint(SDL_Texture* texture) {
    Video& v = V();
    SDL_SetTextureColorMod(texture, v.tintR, v.tintG, v.tintB);
}

SDL_Color TintedColor(unsigned int color) {
    Video& v = V();
    SDL_Color c;
    c.r = static_cast<Uint8>(((color >> 16) & 0xff) * v.tintR / 255);
    c.g = static_cast<Uint8>(((color >> 8) & 0xff) * v.tintG / 255);
    c.b = static_cast<Uint8>((color & 0xff) * v.tintB / 255);
    c.a = 255;
    return c;
}

}  // namespace sdl

int SetDrawTarget(int target) {
    // The game only ever draws to the back screen, which is also where
    // drawing goes before this is called.
    return target == -2 ? 0 : -1;
}

int ClearScreen() {
    sdl::Backend& s = sdl::State();
    if (!s.started) return -1;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    return 0;
}

int PresentBackScreen() {
    sdl::Backend& s = sdl::State();
    if (!s.started) return -1;
    // Loading is over once a frame is shown; what was decoded ahead and not
    // asked for is let go.
    sdl::PrefetchStop();
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    platform::FitRect fit = platform::FitScreen(outW, outH, sdl::kScreenWidth, sdl::kScreenHeight);
    SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(s.renderer, s.backScreen, nullptr, &dst);
    SDL_RenderPresent(s.renderer);
    // Wait out the rest of the frame after showing it, so the game's frame
    // clock (taken when this returns) ticks evenly even when a present
    // itself takes longer now and then.
    sdl::WaitForNextFrame();
    // The back screen keeps its picture: the story fades draw each step
    // over the one before.
    sdl::SelectBackScreen();
    sdl::PumpEvents();
    return 0;
}

int LoadImageHandle(const char* path, int) {
    int w = 0, h = 0;
    int picture = sdl::LoadPicture("LoadImageHandle", path, &w, &h);
    if (picture < 0) return -1;
    return sdl::AddImage(picture, 0, 0, w, h);
}

int LoadImageStrip(const char* path, int count, int across, int down, int width, int height,
                   int* handles, int) {
    std::string shown = path ? path : "(null)";
    if (!handles || count < 1 || across < 1 || down < 1 || width < 1 || height < 1 ||
        count > across * down) {
        platform::ReportFailure("LoadImageStrip", shown, "bad piece count or size");
        return -1;
    }
    int w = 0, h = 0;
    int picture = sdl::LoadPicture("LoadImageStrip", path, &w, &h);
    if (picture < 0) return -1;
    if (static_cast<long long>(across) * width > w || static_cast<long long>(down) * height > h) {
        std::string host;
        platform::ResolveGamePath(path, &host);
        platform::ReportFailure("LoadImageStrip", host,
                                "picture is " + std::to_string(w) + "x" + std::to_string(h) +
                                    ", too small for " + std::to_string(across) + "x" +
                                    std::to_string(down) + " pieces of " + std::to_string(width) +
                                    "x" + std::to_string(height));
        return -1;   // the picture stays with the others until LibEnd
    }
    for (int i = 0; i < count; i++)
        handles[i] = sdl::AddImage(picture, (i % across) * width, (i / across) * height, width, height);
    return 0;
}

int DrawImage(int x, int y, int handle, int transparent) {
    sdl::Backend& s = sdl::State();
    sdl::Drawable img;
    if (!s.started || !sdl::Lookup(handle, &img)) return -1;
    sdl::PrepareTexture(img.texture, transparent);
    SDL_Rect dst{x, y, img.source->w, img.source->h};
    SDL_RenderCopy(s.renderer, img.texture, img.source, &dst);
    return 0;
}

// A positive angle turns the picture clockwise on the screen (y grows
// downwards), which is the direction SDL takes its degrees in.
int DrawImageRotated(int x, int y, double scale, double angle, int handle, int transparent,
                     int mirror) {
    sdl::Backend& s = sdl::State();
    sdl::Drawable img;
    if (!s.started || !sdl::Lookup(handle, &img)) return -1;
    if (!std::isfinite(scale) || !std::isfinite(angle)) return -1;
    double scaledW = img.source->w * std::fabs(scale), scaledH = img.source->h * std::fabs(scale);
    if (scaledW > 65536 || scaledH > 65536) return -1;   // nothing a screen could show
    int w = static_cast<int>(std::lround(scaledW));
    int h = static_cast<int>(std::lround(scaledH));
    if (w <= 0 || h <= 0) return 0;
    sdl::PrepareTexture(img.texture, transparent);
    SDL_Rect dst{x - w / 2, y - h / 2, w, h};
    double degrees = angle * 180.0 / M_PI;
    SDL_RendererFlip flip = mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (degrees == 0.0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopy(s.renderer, img.texture, img.source, &dst);
    else
        SDL_RenderCopyEx(s.renderer, img.texture, img.source, &dst, degrees, nullptr, flip);
    return 0;
}

int SetDrawTint(int red, int green, int blue) {
    auto clamp = [](int v) { return static_cast<Uint8>(v < 0 ? 0 : v > 255 ? 255 : v); };
    sdl::Video& v = sdl::V();
    v.tintR = clamp(red);
    v.tintG = clamp(green);
    v.tintB = clamp(blue);
    return 0;
}

unsigned int MakeColor(int red, int green, int blue) {
    auto clamp = [](int v) { return static_cast<unsigned int>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, int filled) {
    sdl::Backend& s = sdl::State();
    if (!s.started) return -1;
    // x2 and y2 lie outside the rectangle; one whose far edge is not past its
    // near edge (a bar of length 0 or less) covers nothing.
    if (x2 <= x1 || y2 <= y1) return 0;
    SDL_Color c = sdl::TintedColor(color);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, 255);
    SDL_Rect r{x1, y1, x2 - x1, y2 - y1};
    if (filled)
        SDL_RenderFillRect(s.renderer, &r);
    else
        SDL_RenderDrawRect(s.renderer, &r);
    return 0;
}
