// Sky, mountains, trees and the panel frame shared by many pictures.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/art_common.h"

// Paints the skies, ridges, trees, beacons, panels and arrows that pictures layer from back to
// front, straight onto the canvas passed in. PaintRidge returns the top row of each column and
// RidgeFoot turns those rows into a ground line for PaintBeacon, so a ridge is painted before the
// beacons that stand on it. Random parts draw from a generator seeded by the caller and nothing is
// kept between calls; adding or reordering a draw shifts whatever is drawn after it in that call.
void PaintSky(Canvas& c, SkyKind kind, int horizon, uint32_t seed) {
    std::vector<Rgba> stops;
    // A new kind needs its own case here, or Gradient receives an empty list of stops.
    switch (kind) {
    case SKY_NIGHT: stops = {Pal("sky_top"), Pal("sky_mid"), Pal("sky_low")}; break;
    case SKY_DUSK: stops = {Pal("sky_top"), Pal("sky_mid"), Pal("sky_low"), Pal("dusk"), Pal("dusk_lt")}; break;
    case SKY_STORM:
        stops = {Shade(Pal("boss_robe_dk"), 1.0f), Pal("boss_robe"), Shade(Pal("boss_trim"), 0.55f),
                 Pal("boss_trim"), Pal("spark_hot")};
        break;
    case SKY_TWILIGHT: stops = {Pal("sky_mid"), Pal("sky_low"), Pal("dusk"), Pal("dusk_lt")}; break;
    }
    c.Gradient(0, horizon, stops, 10);
    Rng r(seed);
    // A storm has no stars, so the star loop takes nothing from r and the clouds below start from
    // the first draws of the seed.
    int stars = kind == SKY_NIGHT ? 140 : (kind == SKY_STORM ? 0 : 60);
    for (int i = 0; i < stars; ++i) {
        int x = r.Range(0, c.w - 1), y = r.Range(0, horizon * 2 / 3);
        Rgba s = WithAlpha(Pal("star"), r.Range(90, 255));
        c.Blend(x, y, s);
        if (r.Range(0, 9) == 0) {
            c.Blend(x + 1, y, WithAlpha(s, 120));
            c.Blend(x - 1, y, WithAlpha(s, 120));
            c.Blend(x, y + 1, WithAlpha(s, 120));
            c.Blend(x, y - 1, WithAlpha(s, 120));
        }
    }
    if (kind == SKY_STORM) {
        // Torn clouds and a fork of lightning.
        for (int i = 0; i < 9; ++i) {
            int x = r.Range(0, c.w), y = r.Range(10, horizon / 2), w = r.Range(60, 160);
            c.FillEllipse(x, y, w / 2.0f, 9, WithAlpha(Pal("boss_robe_dk"), 200));
            c.FillEllipse(x + 10, y - 3, w / 3.0f, 6, WithAlpha(Pal("boss_robe"), 220));
        }
        int x = 470, y = 0;
        // Each step goes down at least 10 rows, which is what ends the loop. Side branches start
        // at the new point but leave x and y alone, so the main bolt carries on from there.
        while (y < horizon - 40) {
            int nx = x + r.Range(-14, 14), ny = y + r.Range(10, 22);
            c.Thick(x, y, nx, ny, 1.2f, Pal("flame_lt"));
            if (r.Range(0, 4) == 0) c.Thick(nx, ny, nx + r.Range(-30, 30), ny + 18, 0.7f, Pal("flame"));
            x = nx;
            y = ny;
        }
    }
}

std::vector<int> PaintRidge(Canvas& c, int baseY, int amp, uint32_t seed, Rgba col, int bottom) {
    std::vector<int> tops(c.w);
    Rng r(seed);
    // Phases from 0 to 6.28 cover a full turn, so a seed can start each wave anywhere.
    float p1 = r.Range(0, 628) / 100.0f, p2 = r.Range(0, 628) / 100.0f, p3 = r.Range(0, 628) / 100.0f;
    float f1 = 0.006f + r.Range(0, 40) / 10000.0f, f2 = 0.017f + r.Range(0, 60) / 10000.0f;
    for (int x = 0; x < c.w; ++x) {
        // The weights add up to 1, so v stays within -1 and 1 and the ridge within amp rows of
        // baseY: 250 with amp 40 gives tops from 210 to 290.
        float v = std::sin(x * f1 + p1) * 0.55f + std::sin(x * f2 + p2) * 0.3f + std::sin(x * 0.051f + p3) * 0.15f;
        int top = baseY - (int)std::round(v * amp);
        // Step the ridge in 2 px so the edge keeps a pixel-art stair.
        top -= top % 2;
        for (int y = top; y < bottom; ++y) c.Set(x, y, col);
        tops[x] = top;
    }
    return tops;
}

// Rows grow downward, so the largest top among the 13 columns around x is the lowest ground there.
// Standing 2 px below it keeps a tower from hanging over a slope: tops of 210 to 216 give 218.
// Columns off the canvas are skipped.
int RidgeFoot(const std::vector<int>& tops, int x) {
    int foot = 0;
    for (int i = x - 6; i <= x + 6; ++i)
        if (i >= 0 && i < (int)tops.size()) foot = std::max(foot, tops[i]);
    return foot + 2;
}

void PaintTrees(Canvas& c, int baseY, int count, uint32_t seed, Rgba col) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        int x = r.Range(0, c.w), h = r.Range(18, 40), w = h / 3 + r.Range(0, 4);
        for (int k = 0; k < h; k += 2) {
            // The crown widens from a single pixel at the tip. With h = 30 and w = 10, k = 28
            // gives half = 9, a row 19 px wide.
            int half = w * k / h;
            c.FillRect(x - half, baseY - h + k, 2 * half + 1, 2, col);
        }
        c.FillRect(x - 1, baseY, 3, 4, col);
    }
}

void PaintBeacon(Canvas& c, int x, int groundY, bool lit) {
    c.FillRect(x - 4, groundY - 26, 8, 26, Pal("wall_dk"));
    c.FillRect(x - 6, groundY - 30, 12, 4, Pal("wall"));
    c.FillRect(x - 3, groundY - 20, 2, 3, Pal("panel_dk"));
    if (lit) PaintBeaconFlame(c, x, groundY);
}

// The flame rises from groundY - 30, the top of the cap PaintBeacon draws, so it can also be
// painted alone over a dark tower. Halo, flame and bright core go on in that order.
void PaintBeaconFlame(Canvas& c, int x, int groundY) {
    c.FillCircle(x, groundY - 36, 10, WithAlpha(Pal("beacon"), 70));
    c.FillPoly({(float)x - 5, (float)groundY - 30, (float)x + 5, (float)groundY - 30, (float)x + 1,
                (float)groundY - 44, (float)x - 2, (float)groundY - 38},
               Pal("beacon"));
    c.FillPoly({(float)x - 2, (float)groundY - 30, (float)x + 3, (float)groundY - 30, (float)x, (float)groundY - 38},
               Pal("flame_lt"));
}

void DrawPanel(Canvas& c, int x, int y, int w, int h, int alpha) {
    Rgba fill = WithAlpha(Pal("panel"), alpha);
    // Corners cut by two pixels: a rounded look without smoothing.
    c.FillRect(x + 2, y, w - 4, h, fill);
    // The side strips only touch the middle block and never overlap it, so a translucent fill is
    // not laid twice on a pixel.
    c.FillRect(x, y + 2, 2, h - 4, fill);
    c.FillRect(x + w - 2, y + 2, 2, h - 4, fill);
    Rgba edge = Pal("panel_edge"), lt = Pal("panel_lt"), dk = Pal("panel_dk");
    c.FillRect(x + 3, y + 1, w - 6, 1, lt);
    c.FillRect(x + 3, y + h - 2, w - 6, 1, edge);
    c.FillRect(x + 1, y + 3, 1, h - 6, lt);
    c.FillRect(x + w - 2, y + 3, 1, h - 6, edge);
    c.Set(x + 2, y + 2, lt);
    c.Set(x + w - 3, y + 2, edge);
    c.Set(x + 2, y + h - 3, edge);
    c.Set(x + w - 3, y + h - 3, edge);
    c.FrameRect(x + 4, y + 4, w - 8, h - 8, WithAlpha(edge, 150));
    c.FrameRect(x + 5, y + 5, w - 10, h - 10, WithAlpha(dk, 200));
}

void Arrow(Canvas& c, int x, int y, int s, int dir, Rgba col) {
    for (int i = 0; i < s; ++i) {
        // x, y is the middle of the base and the tip lies s - 1 px away: s = 5 gives bars of 9, 7,
        // 5, 3 and 1. Directions 0 to 3 point right, down, left and up.
        int half = s - 1 - i;
        switch (dir) {
        case 0: c.FillRect(x + i, y - half, 1, 2 * half + 1, col); break;
        case 1: c.FillRect(x - half, y + i, 2 * half + 1, 1, col); break;
        case 2: c.FillRect(x - i, y - half, 1, 2 * half + 1, col); break;
        default: c.FillRect(x - half, y - i, 2 * half + 1, 1, col); break;
        }
    }
}
