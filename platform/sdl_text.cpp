// Text in the default font: a Japanese-capable sans face chosen by
// fontconfig, drawn with SDL_ttf. The game's strings are Shift-JIS; they are
// converted to UTF-8 here, and byte counts are Shift-JIS bytes.
//
// Weight: the game's scale runs 0-9; 7 and above draw bold, anything lower
// the regular face (TTF has the two). Style 1 edges the glyphs: a copy
// widened by an outline in the edge colour (1 px, one more per 40 px of
// size) lies under the text, whose glyphs keep their place at (x, y).
// A measured width is that of the plain text, edge or not.
//
// A frame draws the same few strings again and again (the status display's
// numbers), so rendered strings are kept as textures, keyed on everything
// that changes their look.
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/sdl_backend.h"
#include "platform/text_bytes.h"

namespace sdl {
namespace {

const int kBoldWeight = 7;
const size_t kCacheLimit = 512;

struct Rendered {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int edge = 0;            // the edge's width: the text itself starts that far in
};

struct Text {
    bool ttfStarted = false;
    bool lookedUp = false;
    std::string fontFile;    // empty: no font found
    int fontIndex = 0;
    int size = 16;
    int weight = 5;
    int style = 0;
    // (size, bold, outline) -> font
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
    std::map<std::string, Rendered> cache;
};

Text& T() {
    static Text text;
    return text;
}

bool FindDefaultFont(Text& t) {
    if (t.lookedUp) return !t.fontFile.empty();
    t.lookedUp = true;
    if (!FcInit()) {
        platform::ReportFailure("font", "sans:lang=ja", "fontconfig did not start");
        return false;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=ja"));
    if (pattern) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                t.fontFile = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                    t.fontIndex = index;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (t.fontFile.empty()) platform::ReportFailure("font", "sans:lang=ja", "no font found");
    return !t.fontFile.empty();
}

int EdgeWidth(int size) { return 1 + size / 40; }

TTF_Font* Font(int outline) {
    Text& t = T();
    if (!State().started || !FindDefaultFont(t)) return nullptr;
    if (!t.ttfStarted) {
        if (TTF_Init() != 0) {
            platform::ReportFailure("font", t.fontFile, TTF_GetError());
            t.fontFile.clear();
            return nullptr;
        }
        t.ttfStarted = true;
    }
    int size = t.size < 1 ? 1 : t.size > 512 ? 512 : t.size;
    bool bold = t.weight >= kBoldWeight;
    auto key = std::make_tuple(size, bold, outline);
    auto it = t.fonts.find(key);
    if (it != t.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(t.fontFile.c_str(), size, t.fontIndex);
    if (!font) {
        platform::ReportFailure("font", t.fontFile, TTF_GetError());
        t.fontFile.clear();   // one report, not one per frame
        return nullptr;
    }
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    t.fonts[key] = font;
    return font;
}

SDL_Surface* RenderUtf8(TTF_Font* font, const std::string& utf8, SDL_Color c) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), c);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

const Rendered* RenderCached(const std::string& utf8, unsigned int color, unsigned int edgeColor) {
    Text& t = T();
    bool edged = t.style == 1;
    char key[64];
    std::snprintf(key, sizeof key, "%d/%d/%d/%06x/%06x|", t.size, t.weight >= kBoldWeight ? 1 : 0,
                  edged ? 1 : 0, color & 0xffffff, edged ? edgeColor & 0xffffff : 0);
    std::string fullKey = key + utf8;
    auto it = t.cache.find(fullKey);
    if (it != t.cache.end()) return &it->second;

    TTF_Font* font = Font(0);
    if (!font) return nullptr;
    SDL_Color fg{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                 static_cast<Uint8>(color), 255};
    SDL_Surface* surface = RenderUtf8(font, utf8, fg);
    if (!surface) return nullptr;
    int edge = 0;
    if (edged) {
        edge = EdgeWidth(t.size);
        TTF_Font* outlined = Font(edge);
        SDL_Color ec{static_cast<Uint8>(edgeColor >> 16), static_cast<Uint8>(edgeColor >> 8),
                     static_cast<Uint8>(edgeColor), 255};
        SDL_Surface* under = outlined ? RenderUtf8(outlined, utf8, ec) : nullptr;
        if (under) {
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            SDL_Rect at{edge, edge, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, under, &at);
            SDL_FreeSurface(surface);
            surface = under;
        } else {
            edge = 0;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(State().renderer, surface);
    Rendered r;
    r.w = surface->w;
    r.h = surface->h;
    r.edge = edge;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    r.texture = texture;
    if (t.cache.size() >= kCacheLimit) {
        for (auto& e : t.cache) SDL_DestroyTexture(e.second.texture);
        t.cache.clear();
    }
    return &(t.cache[fullKey] = r);
}

int Draw(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    if (!State().started || !text) return -1;
    if (!*text) return 0;
    std::string utf8 = platform::ShiftJisToUtf8(text, static_cast<int>(std::strlen(text)));
    const Rendered* r = RenderCached(utf8, color, edgeColor);
    if (!r) return -1;
    ApplyTint(r->texture);
    SDL_Rect dst{x - r->edge, y - r->edge, r->w, r->h};
    SDL_RenderCopy(State().renderer, r->texture, nullptr, &dst);
    return 0;
}

}  // namespace

void TextStop() {
    Text& t = T();
    for (auto& e : t.cache) SDL_DestroyTexture(e.second.texture);
    t.cache.clear();
    for (auto& f : t.fonts) TTF_CloseFont(f.second);
    t.fonts.clear();
    if (t.ttfStarted) TTF_Quit();
    t.ttfStarted = false;
    t.size = 16;
    t.weight = 5;
    t.style = 0;
}

}  // namespace sdl

int SetFontPixelSize(int size) {
    sdl::T().size = size;
    return 0;
}

int SetFontWeight(int weight) {
    sdl::T().weight = weight;
    return 0;
}

int SetFontStyle(int style) {
    sdl::T().style = style;
    return 0;
}

int MeasureTextWidth(const char* text, int byteCount, int) {
    if (!text || byteCount <= 0) return 0;
    int bytes = platform::WholeShiftJisBytes(text, byteCount);
    if (bytes == 0) return 0;
    TTF_Font* font = sdl::Font(0);
    if (!font) return -1;
    std::string utf8 = platform::ShiftJisToUtf8(text, bytes);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return -1;
    return w;
}

int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    return sdl::Draw(x, y, text, color, edgeColor);
}

int DrawTextFormatted(int x, int y, unsigned int color, const char* format, ...) {
    if (!format) return -1;
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // The formatted form has no edge colour of its own: edged text gets a
    // black edge.
    return sdl::Draw(x, y, buf, color, 0);
}
