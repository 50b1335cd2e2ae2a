// The memory floor for the game's battle figure: bare SDL, set up as the
// game sets it up (a 640x480 window, the accelerated renderer with a back
// screen to draw into, the mixer at 44.1 kHz stereo), with every picture of
// the media folder uploaded as a texture and every sound decoded into a
// chunk, and nothing else. Each decoded picture is dropped once uploaded,
// and the allocator hands back what is free, so the figure is what must be
// held. Then 600 frames are drawn and presented, and rss_mib is the
// process's resident memory. Needs a display (bench/run_real.sh starts Xvfb)
// and the media folder beside the program.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/resident.h"
#include "platform/internal.h"

namespace {

struct Loaded {
    bool ok = false;
    std::string error;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* backScreen = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<Mix_Chunk*> chunks;
};

bool EndsWith(const std::string& s, const char* suffix) {
    std::string t = suffix;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

Loaded LoadEverything() {
    Loaded l;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        l.error = SDL_GetError();
        return l;
    }
    SDL_Window* window = SDL_CreateWindow("Tarnhollow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    if (window)
        l.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (l.renderer)
        l.backScreen = SDL_CreateTexture(l.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         640, 480);
    if (!l.backScreen) {
        l.error = SDL_GetError();
        return l;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        l.error = Mix_GetError();
        return l;
    }
    char* base = SDL_GetBasePath();
    std::string media = std::string(base ? base : "./") + "media";
    SDL_free(base);
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(media, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        if (EndsWith(f, ".png") || EndsWith(f, ".bmp")) {
            platform::Rgba picture;
            std::string reason;
            if (!platform::DecodeImage(f, &picture, &reason)) continue;   // the game skips these too
            SDL_Texture* t = SDL_CreateTexture(l.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               picture.width, picture.height);
            if (!t || SDL_UpdateTexture(t, nullptr, picture.pixels.data(), picture.width * 4) != 0) {
                l.error = f + ": " + SDL_GetError();
                return l;
            }
            l.textures.push_back(t);
        } else if (EndsWith(f, ".mp3") || EndsWith(f, ".wav")) {
            Mix_Chunk* c = Mix_LoadWAV(f.c_str());
            if (!c) {
                l.error = f + ": " + Mix_GetError();
                return l;
            }
            l.chunks.push_back(c);
        }
    }
    if (l.textures.empty() || l.chunks.empty()) {
        l.error = "no media folder at " + media;
        return l;
    }
    malloc_trim(0);
    l.ok = true;
    return l;
}

void MemoryFloor(benchmark::State& state) {
    static Loaded l = LoadEverything();
    if (!l.ok) {
        state.SkipWithError(("set-up failed: " + l.error).c_str());
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderTarget(l.renderer, l.backScreen);
        SDL_RenderClear(l.renderer);
        // Every texture is drawn within the first frames, as a battle has
        // drawn all it shows.
        for (int i = 0; i < 8; i++) SDL_RenderCopy(l.renderer, l.textures[next++ % l.textures.size()], nullptr, nullptr);
        SDL_SetRenderTarget(l.renderer, nullptr);
        SDL_RenderCopy(l.renderer, l.backScreen, nullptr, nullptr);
        SDL_RenderPresent(l.renderer);
    }
    state.counters["rss_mib"] = ResidentMiB();
    state.counters["textures"] = static_cast<double>(l.textures.size());
    state.counters["sounds"] = static_cast<double>(l.chunks.size());
}
BENCHMARK(MemoryFloor)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
