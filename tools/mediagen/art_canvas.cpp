// The canvas primitives and the two file writers.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/mediagen/art_common.h"

// Draws into a row-major array of RGBA pixels and encodes the result as PNG or BMP. The shape and
// blit methods work out which pixels they cover and pass each one to Blend, which clips and
// composites it; Gradient overwrites pixels through Set instead. Outline and RimLight read the old
// pixels while filling a copy, then swap it in. Colour arithmetic in floats ends in Clamp8, which
// rounds and limits to 0..255 before the narrowing cast. Both writers only read the canvas, and on
// failure print a message and return false.
static uint8_t Clamp8(float v) {
    return (uint8_t)std::max(0.0f, std::min(255.0f, std::round(v)));
}

// The channels are promoted to int before subtracting, so a falling channel gives a negative
// difference: 200 to 100 at t = 0.25 is 175. Alpha is mixed the same way.
Rgba Mix(Rgba a, Rgba b, float t) {
    return Rgba{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
                Clamp8(a.b + (b.b - a.b) * t), Clamp8(a.a + (b.a - a.a) * t)};
}

Rgba WithAlpha(Rgba c, int a) {
    c.a = (uint8_t)std::max(0, std::min(255, a));
    return c;
}

// Above 1 the channels move towards white by f - 1, so black brightens too, which a plain product
// could not do. A channel of 100 becomes 80 at 0.8 and 128 at 1.18 (100 + 155 * 0.18 = 127.9).
Rgba Shade(Rgba c, float f) {
    if (f <= 1) return Rgba{Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a};
    float t = f - 1;
    return Rgba{Clamp8(c.r + (255 - c.r) * t), Clamp8(c.g + (255 - c.g) * t),
                Clamp8(c.b + (255 - c.b) * t), c.a};
}

// Widening width before the multiplication keeps the product from overflowing int.
Canvas::Canvas(int width, int height, Rgba fill) : w(width), h(height), px((size_t)width * height, fill) {}

void Canvas::Blend(int x, int y, Rgba c) {
    // The bounds test lets callers pass shapes that hang over the edges. Dropping alpha 0 also
    // keeps oa below from being zero.
    if (!Inside(x, y) || c.a == 0) return;
    Rgba& d = px[y * w + x];
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Integer source-over, so every machine gives the same bytes.
    int sa = c.a, da = d.a * (255 - sa) / 255;
    // da is the share of the old pixel that still shows, at most 255 - sa, so oa fits a byte.
    // Alpha 128 over an opaque pixel gives da = 127 and oa = 255.
    int oa = sa + da;
    d.r = (uint8_t)((c.r * sa + d.r * da) / oa);
    d.g = (uint8_t)((c.g * sa + d.g * da) / oa);
    d.b = (uint8_t)((c.b * sa + d.b * da) / oa);
    d.a = (uint8_t)oa;
}

void Canvas::FillRect(int x, int y, int rw, int rh, Rgba c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) Blend(i, j, c);
}

void Canvas::FrameRect(int x, int y, int rw, int rh, Rgba c, int t) {
    FillRect(x, y, rw, t, c);
    FillRect(x, y + rh - t, rw, t, c);
    // The sides leave out the rows of the top and bottom bars, so a translucent colour is not
    // blended twice in the corners.
    FillRect(x, y + t, t, rh - 2 * t, c);
    FillRect(x + rw - t, y + t, t, rh - 2 * t, c);
}

void Canvas::FillCircle(float cx, float cy, float r, Rgba c) { FillEllipse(cx, cy, r, r, c); }

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = (int)std::floor(cx - rx), x1 = (int)std::ceil(cx + rx);
    int y0 = (int)std::floor(cy - ry), y1 = (int)std::ceil(cy + ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The pixel's centre, not its corner, is tested, after scaling both axes so that the
            // ellipse becomes a unit circle.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Blend(x, y, c);
        }
}

// Bresenham's walk in integers: dy is held negative so that one error term serves both axes, and a
// pass may step in x, y or both. Both end points are drawn; equal ones give a single pixel.
void Canvas::Line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::Thick(float x0, float y0, float x1, float y1, float r, Rgba c) {
    int bx0 = (int)std::floor(std::min(x0, x1) - r), bx1 = (int)std::ceil(std::max(x0, x1) + r);
    int by0 = (int)std::floor(std::min(y0, y1) - r), by1 = (int)std::ceil(std::max(y0, y1) + r);
    float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            float px_ = x + 0.5f - x0, py_ = y + 0.5f - y0;
            // t is the position of the nearest point along the segment. Clamping it to 0..1 makes
            // the ends round, and a segment of zero length becomes a disc.
            float t = len2 > 0 ? (px_ * vx + py_ * vy) / len2 : 0;
            t = std::max(0.0f, std::min(1.0f, t));
            float ex = px_ - t * vx, ey = py_ - t * vy;
            if (ex * ex + ey * ey <= r * r) Blend(x, y, c);
        }
}

void Canvas::FillPoly(const std::vector<float>& xy, Rgba c) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    float miny = xy[1], maxy = xy[1];
    for (size_t i = 0; i < n; ++i) {
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    for (int y = (int)std::floor(miny); y <= (int)std::ceil(maxy); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < n; ++i) {
            float ax = xy[2 * i], ay = xy[2 * i + 1];
            float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // The half-open test counts a vertex lying on the scan line once where the outline
            // passes through it, so crossings pair up. Horizontal edges never match, which keeps
            // by - ay from being zero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        // Each sorted pair bounds an inside span (even-odd rule), and pixels whose centres lie in
        // it are filled: 2.0 to 5.0 covers x = 2, 3 and 4.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = (int)std::ceil(xs[k] - 0.5f); x <= (int)std::floor(xs[k + 1] - 0.5f); ++x)
                Blend(x, y, c);
    }
}

void Canvas::Gradient(int y0, int y1, const std::vector<Rgba>& stops, int bands) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    if (stops.empty() || y1 <= y0) return;
    for (int y = y0; y < y1; ++y) {
        float t = (float)(y - y0) / (float)std::max(1, y1 - y0 - 1);
        for (int x = 0; x < w; ++x) {
            // The dither offset runs from -0.45 to about 0.39, less than half a band, so rows that
            // fall exactly on a band stay flat.
            float q = t * bands + (bayer[y & 3][x & 3] / 16.0f - 0.5f) * 0.9f;
            int band = std::max(0, std::min(bands, (int)std::round(q)));
            float u = (float)band / bands * (stops.size() - 1);
            // The cap keeps k + 1 valid at the last band, where u - k becomes 1. With three stops
            // and 8 bands, band 6 gives u = 1.5, halfway between stops 1 and 2.
            size_t k = std::min(stops.size() - 2, (size_t)u);
            if (stops.size() == 1) {
                Set(x, y, stops[0]);
                continue;
            }
            Set(x, y, Mix(stops[k], stops[k + 1], u - k));
        }
    }
}

void Canvas::Blit(const Canvas& s, int dx, int dy) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) Blend(dx + x, dy + y, s.px[y * s.w + x]);
}

void Canvas::BlitScaled(const Canvas& s, int dx, int dy, int k) {
    // Integer division repeats source pixels: with k = 3, target columns 3 to 5 read source column
    // 1.
    for (int y = 0; y < s.h * k; ++y)
        for (int x = 0; x < s.w * k; ++x) Blend(dx + x, dy + y, s.px[(y / k) * s.w + x / k]);
}

void Canvas::Outline(Rgba c) {
    // Writing to a copy keeps new rim pixels from counting as shape and growing the rim further.
    std::vector<Rgba> out = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (px[y * w + x].a >= 128) continue;
            bool near = false;
            for (int k = 0; k < 4 && !near; ++k) {
                static const int ox[4] = {1, -1, 0, 0}, oy[4] = {0, 0, 1, -1};
                near = Get(x + ox[k], y + oy[k]).a >= 128;
            }
            if (near) out[y * w + x] = c;
        }
    px.swap(out);
}

void Canvas::RimLight() {
    std::vector<Rgba> out = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = px[y * w + x];
            if (p.a < 128) continue;
            // Get returns transparent outside the canvas, so a shape touching the top row is lit
            // there too. A shape one pixel high takes only the light.
            if (Get(x, y - 1).a < 128) out[y * w + x] = Shade(p, 1.18f);
            else if (Get(x, y + 1).a < 128) out[y * w + x] = Shade(p, 0.8f);
        }
    px.swap(out);
}

Canvas Canvas::FlipH() const {
    Canvas o(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) o.px[y * w + (w - 1 - x)] = px[y * w + x];
    return o;
}

Canvas Canvas::RotateCcw() const {
    Canvas o(h, w);
    // The new canvas is h wide, hence the factor h. The right column becomes the top row: in a 3x2
    // canvas (2, 0) moves to (0, 0).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) o.px[(w - 1 - x) * h + y] = px[y * w + x];
    return o;
}

void Canvas::Tint(Rgba m) {
    for (Rgba& p : px) {
        p.r = (uint8_t)(p.r * m.r / 255);
        p.g = (uint8_t)(p.g * m.g / 255);
        p.b = (uint8_t)(p.b * m.b / 255);
    }
}

bool WritePng(const std::string& path, const Canvas& c) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns nonzero and enters
    // the cleanup branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "mediagen: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, (png_uint_32)c.w, (png_uint_32)c.h, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)c.w * 4);
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            Rgba p = c.px[y * c.w + x];
            if (p.a == 0) p = Rgba{};   // no stray colour under full transparency
            // The copy relies on Rgba being four bytes in r, g, b, a order, as PNG expects.
            std::memcpy(&row[x * 4], &p, 4);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at fclose, so its result decides success.
    bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "mediagen: cannot finish %s\n", path.c_str());
    return ok;
}

static void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

bool WriteBmp24(const std::string& path, const Canvas& c) {
    // The game's BMP reader keys pure black out, so transparency is black
    // and the art keeps its darkest colours just above it.
    int stride = (c.w * 3 + 3) & ~3;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    uint32_t dataSize = (uint32_t)(stride * c.h);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + dataSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, (uint32_t)c.w);
    // A positive height means bottom-up rows, which is why the loop below starts at the last one.
    Put32(b, (uint32_t)c.h);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, dataSize);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = c.h - 1; y >= 0; --y) {
        int start = (int)b.size();
        for (int x = 0; x < c.w; ++x) {
            Rgba p = c.px[y * c.w + x];
            // BMP pixels here carry no alpha, so coverage is cut at 128.
            if (p.a < 128) p = Rgba{};
            else if (p.r == 0 && p.g == 0 && p.b == 0) p = Col(1, 1, 1);
            b.push_back(p.b);
            b.push_back(p.g);
            b.push_back(p.r);
        }
        while ((int)b.size() - start < stride) b.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "mediagen: cannot finish %s\n", path.c_str());
    return ok;
}
