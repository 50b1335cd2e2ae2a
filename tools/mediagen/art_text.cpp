// Text for the pictures: SDL_ttf on the font that fontconfig picks for
// Japanese sans (the same one the game uses), rendered unsmoothed so the
// letters are crisp pixels like the rest of the art.
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "tools/mediagen/art_common.h"

// Finds one font through fontconfig, opens it at the sizes asked for, and turns strings into
// hard-edged canvases. GlyphMask gets the bare ink, RenderText enlarges it and adds shadow, edge
// and fill, and DrawText aligns the result on a picture. The font path and the open fonts are
// shared and guarded by textMutex. TextInit has to succeed before text is drawn, and TextDone
// comes after the last drawing.
static std::mutex textMutex;
static std::string fontPath;
// A font file can hold several faces; this picks the matched one and stays 0 when fontconfig
// reports no index.
static int fontIndex = 0;
static std::map<std::pair<int, bool>, TTF_Font*> fonts;

bool TextInit() {
    std::lock_guard<std::mutex> lock(textMutex);
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    FcPattern* pat = FcNameParse((const FcChar8*)"sans:lang=ja");
    // Both substitutions have to come before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // file points into match, so the path is copied before match is destroyed below.
        fontPath = (const char*)file;
        int idx = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) fontIndex = idx;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
    if (fontPath.empty()) {
        std::fprintf(stderr, "mediagen: fontconfig found no font for sans:lang=ja\n");
        return false;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "mediagen: TTF_Init failed: %s\n", TTF_GetError());
        return false;
    }
    return true;
}

void TextDone() {
    std::lock_guard<std::mutex> lock(textMutex);
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit. Clearing the map
    // drops the dead pointers.
    for (auto& f : fonts) TTF_CloseFont(f.second);
    fonts.clear();
    TTF_Quit();
}

// The caller must already hold textMutex; locking it here again would deadlock. A failed open is
// not cached, so a later call tries again and prints the message again.
static TTF_Font* FontFor(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(fontPath.c_str(), size, fontIndex);
    if (!f) {
        std::fprintf(stderr, "mediagen: cannot open font %s: %s\n", fontPath.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_MONO);
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts[key] = f;
    return f;
}

// The glyph mask at 1x: true where ink is.
static Canvas GlyphMask(const std::string& text, int size, bool bold) {
    std::lock_guard<std::mutex> lock(textMutex);
    TTF_Font* f = FontFor(size, bold);
    // Empty text and failures give a 1 by 1 canvas, so callers can measure and blit the result
    // without a special case.
    if (!f || text.empty()) return Canvas(1, 1);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Solid(f, text.c_str(), white);
    if (!s) return Canvas(1, 1);
    Canvas m(s->w, s->h);
    SDL_LockSurface(s);
    // Solid rendering gives one palette index per byte, with 0 as background. Rows are pitch bytes
    // apart, which can be more than the width.
    const uint8_t* p = (const uint8_t*)s->pixels;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (p[y * s->pitch + x] != 0) m.Set(x, y, Col(255, 255, 255));
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

TextStyle Style(int size, Rgba col, int scale, bool edged) {
    TextStyle t;
    t.size = size;
    t.color = col;
    t.scale = scale;
    if (edged) t.edge = Pal("outline");
    return t;
}

Canvas RenderText(const std::string& text, const TextStyle& st) {
    Canvas mask = GlyphMask(text, st.size, st.bold);
    int k = std::max(1, st.scale);
    int pad = (st.edge.a ? 2 : 0) * 1 + (st.shadow.a ? 2 : 0);
    Canvas big(mask.w * k, mask.h * k);
    // Each mask pixel becomes a k by k block, since x / k and y / k map back to it; at k = 3,
    // columns 3 to 5 all read mask column 1.
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x)
            if (mask.px[(y / k) * mask.w + x / k].a) big.Set(x, y, st.color);
    Canvas out(big.w + 2 * pad, big.h + 2 * pad);
    int e = st.edge.a ? k : 0;   // edge one glyph pixel thick
    // The shadow goes first so that edge and fill can cover it. It is shifted by k plus the edge
    // width, so scale 2 with an edge moves it 4 px right and down.
    if (st.shadow.a) {
        for (int y = 0; y < big.h; ++y)
            for (int x = 0; x < big.w; ++x)
                if (big.px[y * big.w + x].a) out.Set(x + pad + k + e, y + pad + k + e, st.shadow);
    }
    if (e) {
        for (int y = 0; y < big.h; ++y)
            for (int x = 0; x < big.w; ++x) {
                if (!big.px[y * big.w + x].a) continue;
                // Each ink pixel stamps a square 2 * e + 1 wide, which also overwrites
                // neighbouring ink. The fill therefore has to be painted after the whole edge.
                for (int oy = -e; oy <= e; ++oy)
                    for (int ox = -e; ox <= e; ++ox) out.Set(x + pad + ox, y + pad + oy, st.edge);
            }
    }
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x)
            if (big.px[y * big.w + x].a) out.Set(x + pad, y + pad, st.color);
    return out;
}

void DrawText(Canvas& c, int x, int y, const std::string& text, const TextStyle& st, int align) {
    Canvas t = RenderText(text, st);
    // Must match the padding in RenderText, as it is taken off again so that x and y refer to the
    // glyphs and not to the border. Centring needs no correction because both sides are padded
    // alike.
    int pad = (st.edge.a ? 2 : 0) + (st.shadow.a ? 2 : 0);
    int dx = x - pad;
    if (align == 1) dx = x - t.w / 2;
    // This puts the right end of the glyph box at x: with t.w = 108 and pad = 4, the canvas starts
    // at x - 104 and the last 4 px of padding lie beyond x.
    if (align == 2) dx = x - t.w + pad;
    c.Blit(t, dx, y - pad);
}
