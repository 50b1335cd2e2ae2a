// Picture decoding shared by both backends. Every file is read into memory
// first and decoded from there, so a broken file can only ever fail its own
// load: libpng's errors come back through longjmp into one place that owns
// nothing but the decoder, and the BMP reader checks every size against the
// bytes it really has.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/internal.h"

namespace platform {
namespace {

// Every picture of the game is drawn at its own size on a 640x480 screen;
// the largest is a row of three screen-sized backdrops, 0.9 megapixels.
// A header that asks for much more is damaged, and is refused before
// anything is allocated for it.
const uint32_t kMaxSide = 8192;
const uint64_t kMaxPixels = 4u << 20;   // 16 MiB as RGBA

bool SizeFits(uint32_t width, uint32_t height) {
    return width <= kMaxSide && height <= kMaxSide && uint64_t(width) * height <= kMaxPixels;
}

std::string TooLarge(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than a picture of the game can be (" + std::to_string(kMaxSide) +
           " a side, " + std::to_string(kMaxPixels) + " pixels in all)";
}

// ---- PNG ---------------------------------------------------------------------

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
    uint64_t imageDataBytes;   // the IDAT chunks' lengths, as far as the file holds them
    char message[200];
};

uint32_t B32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Compressed image data that the file really holds, from its chunk list.
uint64_t ImageDataBytes(const uint8_t* data, size_t size) {
    uint64_t total = 0;
    for (size_t pos = 8; size - pos >= 12;) {
        uint32_t length = B32(data + pos);
        if (length > size - pos - 12) break;
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) total += length;
        pos += 12 + static_cast<size_t>(length);
    }
    return total;
}

// Deflate gives at most 1032 bytes for each byte it is given (258-byte
// matches in two bits); a header whose pixels would need more is lying.
const uint64_t kMaxInflation = 1032;

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "file is truncated");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void PngError(png_structp png, png_const_charp message) {
    PngSource* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Decodes into pixels, which the caller owns, so nothing with a destructor
// lives between setjmp and a longjmp. rows is sized by the caller too. The
// size is stored as soon as the header is read, also when decoding fails.
bool DecodePngMemory(PngSource* src, std::vector<uint8_t>* pixels,
                     std::vector<png_bytep>* rows, int* width, int* height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, src, PngError, PngWarning);
    if (!png) {
        std::snprintf(src->message, sizeof src->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(src->message, sizeof src->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, src, PngRead);
    // The size is judged below, with a reason of its own.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    if (!SizeFits(w, h)) png_error(png, "too large");   // the caller words it
    uint64_t packedBytes = (uint64_t(w) * h * png_get_channels(png, info) * bitDepth + 7) / 8;
    if (packedBytes > src->imageDataBytes * kMaxInflation + kMaxInflation)
        png_error(png, "file is truncated (too little image data for its size)");

    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unsupported pixel layout");

    pixels->resize(static_cast<size_t>(w) * h * 4);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; y++) (*rows)[y] = pixels->data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    // Reading to the end makes a file cut off after its pixel data fail
    // too, instead of passing for whole.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- BMP ---------------------------------------------------------------------

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The value of one channel of a pixel under a bit mask, scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    uint32_t bits = mask >> shift;
    uint32_t value = (pixel & mask) >> shift;
    if (bits == 0xff) return static_cast<uint8_t>(value);
    return static_cast<uint8_t>((value * 255 + bits / 2) / bits);
}

bool DecodeBmpMemory(const std::vector<uint8_t>& d, Rgba* out, std::string* reason) {
    if (d.size() < 14 + 40 || d[0] != 'B' || d[1] != 'M') {
        *reason = d.size() >= 2 && d[0] == 'B' && d[1] == 'M' ? "file is truncated" : "not a BMP file";
        return false;
    }
    uint32_t dataOffset = U32(&d[10]);
    uint32_t headerSize = U32(&d[14]);
    if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > d.size()) {
        *reason = "bad BMP header";
        return false;
    }
    int32_t width = static_cast<int32_t>(U32(&d[18]));
    int32_t rawHeight = static_cast<int32_t>(U32(&d[22]));
    uint16_t bpp = U16(&d[28]);
    uint32_t compression = U32(&d[30]);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
        *reason = "bad BMP size";
        return false;
    }
    bool topDown = rawHeight < 0;
    int height = topDown ? -rawHeight : rawHeight;
    if (!SizeFits(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
        *reason = TooLarge(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        return false;
    }
    if (bpp != 24 && bpp != 32) {
        *reason = "only 24- and 32-bit BMP files are supported";
        return false;
    }
    uint32_t rMask = 0x00ff0000, gMask = 0x0000ff00, bMask = 0x000000ff, aMask = 0;
    bool alphaFromFile = false;
    if (compression == 3 || compression == 6) {   // BI_BITFIELDS, BI_ALPHABITFIELDS
        if (bpp != 32) {
            *reason = "bit fields need 32 bits per pixel";
            return false;
        }
        // The masks follow a 40-byte header, or sit inside a larger one.
        size_t at = 14 + 40;
        size_t need = compression == 6 || headerSize >= 56 ? 16 : 12;
        if (at + need > d.size()) {
            *reason = "file is truncated";
            return false;
        }
        rMask = U32(&d[at]);
        gMask = U32(&d[at + 4]);
        bMask = U32(&d[at + 8]);
        if (need == 16) aMask = U32(&d[at + 12]);
        alphaFromFile = aMask != 0;
    } else if (compression == 0) {
        if (bpp == 32) {
            aMask = 0xff000000;
            alphaFromFile = true;
        }
    } else {
        *reason = "compressed BMP files are not supported";
        return false;
    }
    size_t stride = (static_cast<size_t>(width) * (bpp / 8) + 3) & ~size_t(3);
    size_t need = static_cast<size_t>(dataOffset) + stride * height;
    if (dataOffset < 14 + headerSize || need > d.size()) {
        *reason = "file is truncated";
        return false;
    }
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; y++) {
        const uint8_t* row = &d[dataOffset + stride * (topDown ? y : height - 1 - y)];
        uint8_t* dst = &out->pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; x++, dst += 4) {
            if (bpp == 24) {
                const uint8_t* p = row + x * 3;
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                // A 24-bit picture has no alpha: black is its transparent colour.
                dst[3] = (p[0] | p[1] | p[2]) ? 255 : 0;
            } else {
                uint32_t px = U32(row + x * 4);
                dst[0] = Channel(px, rMask);
                dst[1] = Channel(px, gMask);
                dst[2] = Channel(px, bMask);
                dst[3] = alphaFromFile ? Channel(px, aMask) : 255;
                if (dst[3]) anyAlpha = true;
            }
        }
    }
    // Many writers leave the fourth byte of a 32-bit pixel at zero; a
    // picture that would come out wholly invisible is meant opaque.
    if (bpp == 32 && alphaFromFile && !anyAlpha) {
        for (size_t i = 3; i < out->pixels.size(); i += 4) out->pixels[i] = 255;
    }
    return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

bool DecodePng(const std::string& hostPath, Rgba* out, std::string* reason) {
    std::string dummy;
    if (!reason) reason = &dummy;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(hostPath, &data, reason)) return false;
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        *reason = "not a PNG file";
        return false;
    }
    PngSource src{data.data(), data.size(), 0, ImageDataBytes(data.data(), data.size()), {0}};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    if (!DecodePngMemory(&src, &pixels, &rows, &w, &h)) {
        *reason = SizeFits(w, h) ? std::string("bad PNG: ") + src.message : TooLarge(w, h);
        return false;
    }
    out->width = w;
    out->height = h;
    out->pixels.swap(pixels);
    return true;
}

bool DecodeBmp(const std::string& hostPath, Rgba* out, std::string* reason) {
    std::string dummy;
    if (!reason) reason = &dummy;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(hostPath, &data, reason)) return false;
    Rgba result;
    if (!DecodeBmpMemory(data, &result, reason)) return false;
    *out = std::move(result);
    return true;
}

bool DecodeImage(const std::string& hostPath, Rgba* out, std::string* reason) {
    std::string dummy;
    if (!reason) reason = &dummy;
    if (EndsWith(hostPath, ".bmp")) return DecodeBmp(hostPath, out, reason);
    if (EndsWith(hostPath, ".png")) return DecodePng(hostPath, out, reason);
    *reason = "unknown picture format (not .png or .bmp)";
    return false;
}

}  // namespace platform
