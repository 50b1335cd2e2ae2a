// Shared pieces of the picture generator: an RGBA canvas with the few
// drawing primitives the art needs, the palette, text, and the writers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Col(int r, int g, int b, int a = 255) {
    return Rgba{(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
}
Rgba Mix(Rgba a, Rgba b, float t);           // a..b, t in 0..1
Rgba WithAlpha(Rgba c, int a);
Rgba Shade(Rgba c, float f);                 // f < 1 darker, > 1 lighter

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Canvas() = default;
    Canvas(int width, int height, Rgba fill = Rgba{});

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba Get(int x, int y) const { return Inside(x, y) ? px[y * w + x] : Rgba{}; }
    void Set(int x, int y, Rgba c) { if (Inside(x, y)) px[y * w + x] = c; }
    void Blend(int x, int y, Rgba c);        // source-over

    void FillRect(int x, int y, int rw, int rh, Rgba c);
    void FrameRect(int x, int y, int rw, int rh, Rgba c, int thick = 1);
    void FillCircle(float cx, float cy, float r, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void Line(int x0, int y0, int x1, int y1, Rgba c);
    // A line with round ends, radius r (a capsule).
    void Thick(float x0, float y0, float x1, float y1, float r, Rgba c);
    void FillPoly(const std::vector<float>& xy, Rgba c);
    // Vertical gradient through the given stops, ordered-dithered into
    // `bands` flat steps so it stays pixel art.
    void Gradient(int y0, int y1, const std::vector<Rgba>& stops, int bands);

    void Blit(const Canvas& src, int dx, int dy);              // source-over
    void BlitScaled(const Canvas& src, int dx, int dy, int k); // nearest, k x
    // Dark rim around every opaque pixel that touches transparency.
    void Outline(Rgba c);
    // Light from above: the top edge of every shape a shade lighter, the
    // bottom edge a shade darker.
    void RimLight();
    Canvas FlipH() const;
    Canvas RotateCcw() const;   // exact quarter turn
    void Tint(Rgba mul);        // multiply every colour
};

// Named colours from media/art/palette.txt.
bool LoadPalette(const std::string& path);
Rgba Pal(const char* name);

// Text through SDL_ttf on the system's gothic font, rendered without
// smoothing so it matches the pixel art. Calls are serialised inside.
bool TextInit();
void TextDone();
struct TextStyle {
    int size = 16;
    Rgba color = Col(255, 255, 255);
    Rgba edge = Col(0, 0, 0, 0);   // alpha 0: no edge
    int scale = 1;                 // chunky enlargement of the glyphs
    bool bold = false;
    Rgba shadow = Col(0, 0, 0, 0); // alpha 0: no drop shadow
};
// The usual style: a size and colour, edged in the outline colour.
TextStyle Style(int size, Rgba col, int scale = 1, bool edged = true);
Canvas RenderText(const std::string& utf8, const TextStyle& st);
// Draws text with its top-left corner (align 0), centre (1) or right end (2) at x.
void DrawText(Canvas& c, int x, int y, const std::string& utf8, const TextStyle& st,
              int align = 0);

// Writers: PNG (RGBA, fixed compression, no time or text chunks) and a
// 24-bit BMP in which transparent pixels become pure black.
bool WritePng(const std::string& path, const Canvas& c);
bool WriteBmp24(const std::string& path, const Canvas& c);

// Stage segments as the game reads them from firstmap.txt.
struct StageSegment {
    int x1, y1, x2, y2;
};
bool ReadStage(const std::string& path, std::vector<StageSegment>& out);
// The stage text that the generator copies beside the game.
bool CopyFile(const std::string& from, const std::string& to);

// Story text blocks from media/story/script.txt.
struct StoryBlock {
    std::string name, kind;
    bool alight = false;   // the page shows every beacon of the ridge burning
    std::vector<std::string> lines;
};
bool ReadStoryScript(const std::string& path, std::vector<StoryBlock>& out);

// One picture to make: its path below the media folder and its painter.
struct ImageJob {
    std::string path;
    std::function<Canvas()> paint;
    bool bmp = false;
};

// Painters of each group add their jobs here.
void AddFighterJobs(std::vector<ImageJob>& jobs);
void AddScreenJobs(std::vector<ImageJob>& jobs);
void AddBattleJobs(std::vector<ImageJob>& jobs, const std::vector<StageSegment>& stage);
// false (with a message) when the script lacks a page the game loads.
bool AddStoryJobs(std::vector<ImageJob>& jobs, const std::vector<StoryBlock>& story);

// Fighter looks, shared by the strips, the select screen and the portraits.
enum Look { LOOK_HERO, LOOK_WIZARD, LOOK_GOLEM, LOOK_BOSS, LOOK_ELITE };
Canvas FighterFrame(Look look, int index);    // one 192x64 piece
Canvas PortraitBust(Look look);               // 64x64
// Deterministic pseudo-random numbers for texture (stars, stones, grass).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t Next() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; }
    int Range(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
};

// Shared scenery and frames (art_scenery.cpp).
enum SkyKind { SKY_NIGHT, SKY_DUSK, SKY_STORM, SKY_TWILIGHT };
void PaintSky(Canvas& c, SkyKind kind, int horizon, uint32_t seed);
// A mountain line: fills from the ridge down to `bottom`; returns the
// ridge's top row for every x, so things can stand on it.
std::vector<int> PaintRidge(Canvas& c, int baseY, int amp, uint32_t seed, Rgba col, int bottom);
// Where something standing at x on that ridge has its foot (buried a little).
int RidgeFoot(const std::vector<int>& tops, int x);
void PaintTrees(Canvas& c, int baseY, int count, uint32_t seed, Rgba col);
// Beacon towers standing on a ridge; lit or dark.
void PaintBeacon(Canvas& c, int x, int groundY, bool lit);
// Only the fire of a beacon (its glow and flame), for lighting one that a
// picture underneath shows dark.
void PaintBeaconFlame(Canvas& c, int x, int groundY);
// The framed panel every text sits on: dark fill, gold double rim.
void DrawPanel(Canvas& c, int x, int y, int w, int h, int alpha = 235);
// Little filled triangle pointing right (dir 0), down (1), left (2), up (3).
void Arrow(Canvas& c, int x, int y, int size, int dir, Rgba col);
