// The headless library backend: real decoding of pictures and sounds (so
// broken media fail as in the game), and faithful records of what the game
// drew and played.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "tests/support/media_headers.h"
#include "tests/support/temp_files.h"

namespace {

using mediaheaders::HeaderOnlyPng;
using Bytes = std::vector<uint8_t>;

// Feeds generated picture and sound files to the headless backend, then checks decoded pixels,
// handles, error lines and the records of drawing, sound, input and time. The writers at the top
// build good files, and most damaged ones are a good file cut short or altered, so a row fails for
// a known reason. The fixture gives the tests a base directory, in which P names a path and Write
// puts a file. Load failures return -1 and leave a line on stderr, which the tests capture before
// the call. Handles, clock, keys and tint are state shared by the whole backend, and the last test
// checks that Reset clears it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Fixture writers -----------------------------------------------------------

// A PNG of the given libpng colour type and depth; rows hold the raw samples.
bool WritePng(const std::string& path, int w, int h, int colorType, int depth,
              const std::vector<Bytes>& rows, const std::vector<png_color>& palette = {},
              const Bytes& trns = {}) {
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so any failed call below ends here,
    // where the structures are freed and the file is closed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before the transparency list, and both before png_write_info
    // writes them out.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // The list may be shorter than the palette: entries past its end stay opaque.
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    // libpng takes the row length from the width, colour type and depth and not from the vector,
    // so a row that is too short would be read past its end.
    for (const Bytes& r : rows) png_write_row(png, r.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(fp);
    return true;
}

// An opaque RGBA picture of w x h, every pixel (x, y, 0, 255).
bool WriteSizedPng(const std::string& path, int w, int h) {
    // The rows start as zeros, which is why blue is never written below.
    std::vector<Bytes> rows(h, Bytes(w * 4));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The value wraps at 256, so a picture 8192 wide repeats its red ramp 32 times.
            rows[y][x * 4] = static_cast<uint8_t>(x);
            rows[y][x * 4 + 1] = static_cast<uint8_t>(y);
            rows[y][x * 4 + 3] = 255;
        }
    return WritePng(path, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

// Appends the low byte first, as WAV and BMP want it. Negative samples come out in two's
// complement: -1000 becomes 18 fc.
void Put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
// Low byte first as well. A negative argument wraps when it is converted to unsigned, so -1 is
// written as four ff bytes.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// 16-bit PCM WAV with `frames` sample frames of a quiet ramp.
std::string MakeWav(int channels, int rate, int frames) {
    std::string data;
    // The samples stay between -1000 and 999. With two channels, neighbouring values belong to the
    // same frame.
    for (int i = 0; i < frames * channels; i++) Put16(data, (i * 37) % 2000 - 1000);
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    // Format 1 is PCM. It lies at byte 20 of the file, which the float case of the WAV test
    // overwrites.
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second: 22050 Hz in stereo gives 22050 * 2 * 2 = 88200.
    Put32(s, rate * channels * 2);
    Put16(s, channels * 2);
    Put16(s, 16);
    s += "LIST";   // an unrelated chunk before the data, as many writers add
    // The chunk holds just the four bytes of INFO, so a reader must step over it by its size to
    // reach the samples.
    Put32(s, 4);
    s += "INFO";
    s += "data";
    Put32(s, static_cast<uint32_t>(data.size()));
    return s + data;
}

// Bottom-up 24-bit BMP of 2x2: top row red, black; bottom row green, blue.
// Its header may claim another size (the pixels stay those of 2x2).
std::string MakeBmp24(int32_t width = 2, int32_t height = 2) {
    std::string px;
    const uint8_t bottom[] = {0, 255, 0, 255, 0, 0, 0, 0};   // BGR green, BGR blue, 2 pad
    const uint8_t top[] = {0, 0, 255, 0, 0, 0, 0, 0};        // BGR red, black, 2 pad
    px.append(reinterpret_cast<const char*>(bottom), 8);
    px.append(reinterpret_cast<const char*>(top), 8);
    std::string s = "BM";
    // The file header takes 14 bytes and the picture header 40, so the pixels start at byte 54 and
    // the whole file has 70 bytes.
    Put32(s, static_cast<uint32_t>(54 + px.size()));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    // Only these two fields follow the arguments; the pixel data stays at 16 bytes. That is how
    // the tests get headers that promise more than the file holds. A positive height means the
    // bottom row comes first.
    Put32(s, static_cast<uint32_t>(width));
    Put32(s, static_cast<uint32_t>(height));
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(px.size()));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    return s + px;
}

// Top-down 32-bit BMP (BITMAPV5 header with bit fields) of 2x1 with alpha.
std::string MakeBmp32() {
    std::string s = "BM";
    Put32(s, 14 + 124 + 8);
    Put32(s, 0);
    Put32(s, 14 + 124);
    std::string h;
    Put32(h, 124);
    Put32(h, 2);
    Put32(h, static_cast<uint32_t>(-1));   // top-down
    Put16(h, 1);
    Put16(h, 32);
    Put32(h, 3);   // bit fields
    Put32(h, 8);
    Put32(h, 2835);
    Put32(h, 2835);
    Put32(h, 0);
    Put32(h, 0);
    // The masks for red, green, blue and alpha. They tell the reader which bits of each 32-bit
    // pixel belong to which channel.
    Put32(h, 0x00ff0000);
    Put32(h, 0x0000ff00);
    Put32(h, 0x000000ff);
    Put32(h, 0xff000000);
    // The other fields of the 124-byte header stay zero; without the padding the pixels would not
    // start at the offset given above.
    h.resize(124, '\0');
    s += h;
    Put32(s, 0x80102030);   // a=0x80 r=0x10 g=0x20 b=0x30
    Put32(s, 0x00ffffff);   // white, fully transparent
    return s;
}

// A short mono MP3 with its encoder tag, made by libmp3lame at run time
// (the library is loaded by name so the tests need no extra link step).
std::string MakeMp3(int samples) {
    void* lib = dlopen("libmp3lame.so.0", RTLD_NOW);
    // The caller takes an empty string to mean that the library is not installed, and skips its
    // test.
    if (!lib) return std::string();
// decltype uses only the type declared in the header, so the name is never referenced for the
// linker and its address comes from dlsym.
#define LAME_FN(name) auto name##_ = reinterpret_cast<decltype(&name)>(dlsym(lib, #name))
    LAME_FN(lame_init);
    LAME_FN(lame_set_num_channels);
    LAME_FN(lame_set_in_samplerate);
    LAME_FN(lame_set_brate);
    LAME_FN(lame_set_mode);
    LAME_FN(lame_init_params);
    LAME_FN(lame_encode_buffer);
    LAME_FN(lame_encode_flush);
    LAME_FN(lame_get_lametag_frame);
    LAME_FN(lame_close);
#undef LAME_FN
    std::string out;
    if (lame_init_ && lame_close_ && lame_get_lametag_frame_) {
        lame_global_flags* gf = lame_init_();
        lame_set_num_channels_(gf, 1);
        lame_set_in_samplerate_(gf, 44100);
        lame_set_brate_(gf, 64);
        lame_set_mode_(gf, MONO);
        if (lame_init_params_(gf) >= 0) {
            std::vector<short> pcm(samples);
            for (int i = 0; i < samples; i++) pcm[i] = static_cast<short>(8000 * std::sin(i * 0.05));
            // More room than the encoder can need for this input, as LAME asks for about 1.25
            // bytes per sample plus 7200.
            std::vector<unsigned char> buf(samples * 2 + 8192);
            // The same samples are given for left and right; the encoder is set to mono.
            int n = lame_encode_buffer_(gf, pcm.data(), pcm.data(), samples, buf.data(),
                                        static_cast<int>(buf.size()));
            if (n >= 0) out.append(reinterpret_cast<char*>(buf.data()), n);
            // The encoder holds samples back until a frame is full. Without the flush the last
            // frames would be missing from the file.
            n = lame_encode_flush_(gf, buf.data(), static_cast<int>(buf.size()));
            if (n >= 0) out.append(reinterpret_cast<char*>(buf.data()), n);
            // The encoder keeps the first frame free for its tag.
            size_t tag = lame_get_lametag_frame_(gf, buf.data(), buf.size());
            // This has to wait for the flush, when the number of frames is final. The
            // lastframe.mp3 case depends on that count to notice a missing frame.
            if (tag > 0 && tag <= out.size()) out.replace(0, tag, reinterpret_cast<char*>(buf.data()), tag);
        }
        lame_close_(gf);
    }
    dlclose(lib);
    return out;
}

class HeadlessTest : public tempfiles::BaseDirFixture {
protected:
    void SetUp() override { StartIn("headless"); }
    // Runs a load that must fail; checks the one stderr line it leaves,
    // and that it gives the reason when one is named.
    template <typename F>
    void ExpectReportedFailure(F load, const char* operation, const std::string& file,
                               const char* reason = "") {
        // Capturing starts before the load runs, otherwise its message would go to the real
        // stderr.
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(operation), std::string::npos) << err;
        EXPECT_NE(err.find(file), std::string::npos) << err;
        EXPECT_NE(err.find(reason), std::string::npos) << err;
        // Exactly one newline: a load that reports the same failure at two levels fails here.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
};

// ---- Pictures --------------------------------------------------------------------

TEST_F(HeadlessTest, PngColourTypesAllComeOutAsRgba) {
    // Rows hold file samples and expected holds what the decoder must return. For 16-bit samples
    // the high byte is kept, so ab 00 becomes ab. Grey is copied to all three channels, and types
    // without alpha get 255.
    struct Case {
        const char* name;
        int colorType, depth;
        std::vector<Bytes> rows;   // one row of two pixels
        std::vector<png_color> palette;
        Bytes trns;
        Bytes expected;   // 2 RGBA pixels
    };
    const Case cases[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, {{10, 20, 30, 0, 40, 50, 60, 128}}, {}, {},
         {10, 20, 30, 0, 40, 50, 60, 128}},
        {"rgb is opaque", PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {},
         {1, 2, 3, 255, 4, 5, 6, 255}},
        {"16-bit rgb", PNG_COLOR_TYPE_RGB, 16, {{0xab, 0, 0xcd, 0, 0xef, 0, 0, 0, 0xff, 0xff, 0, 0}}, {}, {},
         {0xab, 0xcd, 0xef, 255, 0, 255, 0, 255}},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {{7, 200}}, {}, {}, {7, 7, 7, 255, 200, 200, 200, 255}},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{9, 0, 99, 255}}, {}, {},
         {9, 9, 9, 0, 99, 99, 99, 255}},
        {"palette with a transparent entry", PNG_COLOR_TYPE_PALETTE, 8, {{1, 0}},
         {{0, 0, 0}, {200, 100, 50}}, {0},
         {200, 100, 50, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WritePng(P("c.png"), 2, 1, c.colorType, c.depth, c.rows, c.palette, c.trns));
        platform::Rgba img;
        std::string reason;
        ASSERT_TRUE(platform::DecodePng(P("c.png"), &img, &reason)) << reason;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 1);
        // The comparison covers transparent pixels too: the first RGBA pixel keeps its colour 10,
        // 20, 30 although its alpha is 0.
        EXPECT_EQ(img.pixels, c.expected);
    }
}

TEST_F(HeadlessTest, DamagedPngFailsWithAReason) {
    ASSERT_TRUE(WriteSizedPng(P("good.png"), 40, 30));
    std::string good = ReadAll(P("good.png"));
    // The end chunk is 12 bytes long: length, type and checksum of four bytes each. Cutting just
    // those leaves the picture data whole, yet decoding must still fail.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"signature only", good.substr(0, 8)},
        {"cut in the pixel data", good.substr(0, good.size() / 2)},
        {"end chunk missing", good.substr(0, good.size() - 12)},
        {"pixel data damaged", [&] {
             std::string s = good;
             size_t idat = s.find("IDAT");
             // idat + 8 skips the four letters of the chunk type and the first four data bytes,
             // then 16 bytes are flipped. Length and type stay readable, so the decoder gets as
             // far as the damaged data.
             for (size_t i = idat + 8; i < idat + 24 && i < s.size(); i++) s[i] ^= 0x5a;
             return s;
         }()},
        {"text", "just some text, not a picture\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("bad.png", c.bytes);
        platform::Rgba img;
        // A new string for each row, so a reason left from the row before cannot pass the check.
        std::string reason;
        EXPECT_FALSE(platform::DecodePng(P("bad.png"), &img, &reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(HeadlessTest, BmpTwentyFourBitBlackIsTransparentAndRowsComeTopDown) {
    Write("b24.bmp", MakeBmp24());
    platform::Rgba img;
    std::string reason;
    ASSERT_TRUE(platform::DecodeImage(P("b24.bmp"), &img, &reason)) << reason;
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    // The file stores green and blue first and as BGR. The decoder must give red and black first,
    // as RGBA, with the black pixel at alpha 0.
    EXPECT_EQ(img.pixels, (Bytes{255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255}));

    Write("b32.bmp", MakeBmp32());
    // The same img is used again, so the decoder must replace the earlier size and pixels.
    ASSERT_TRUE(platform::DecodeImage(P("b32.bmp"), &img, &reason)) << reason;
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 1);
    // Here the file has alpha of its own: 0x80 is kept, and the white pixel keeps its colour at
    // alpha 0.
    EXPECT_EQ(img.pixels, (Bytes{0x10, 0x20, 0x30, 0x80, 255, 255, 255, 0}));

    std::string cut = MakeBmp24();
    // Three bytes short in the last stored row; the header still promises the full 16.
    Write("cut.bmp", cut.substr(0, cut.size() - 3));
    EXPECT_FALSE(platform::DecodeImage(P("cut.bmp"), &img, &reason));
    EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;
}

TEST_F(HeadlessTest, LoadImageHandleIssuesHandlesAndReportsFailures) {
    ASSERT_EQ(mkdir(P("media").c_str(), 0755), 0);
    ASSERT_TRUE(WriteSizedPng(P("media/Title.png"), 64, 48));
    // The game's path uses a backslash and a lower-case t, while the file on disk is
    // media/Title.png. The load must find it regardless, and ImagePath gives the name as it is on
    // disk.
    int h = LoadImageHandle("media\\title.png", 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(headless::ImageWidth(h), 64);
    EXPECT_EQ(headless::ImageHeight(h), 48);
    EXPECT_EQ(headless::ImagePath(h), P("media/Title.png"));
    int again = LoadImageHandle("media\\title.png", 0);
    EXPECT_GT(again, h) << "each load issues a new handle";

    std::string good = ReadAll(P("media/Title.png"));
    // Headers that ask for more than any picture of the game, or for more
    // pixels than the file holds, are refused before anything is made for
    // them: the reason says which.
    const char* kTooLarge = "larger than a picture of the game can be";
    // The header promises 640 * 480 pixels, 921600 bytes at three bytes each, but only 16 follow.
    std::string shortBmp = MakeBmp24(640, 480);
    // A side may be at most 8192 and a picture at most 4194304 pixels. The row 8193 x 1 breaks
    // only the first limit and 4096 x 2048 only the second. The row 2048 x 2048 meets both, so it
    // must fail on its missing image data instead.
    struct Case {
        const char* file;
        std::string bytes;   // empty: no such file
        const char* reason;
    } cases[] = {
        {"missing.png", "", ""},
        {"cut.png", good.substr(0, good.size() / 2), ""},
        {"text.png", "hello", ""},
        {"huge.png", HeaderOnlyPng(16384, 16384), kTooLarge},
        {"wide.png", HeaderOnlyPng(8193, 1), kTooLarge},
        {"many.png", HeaderOnlyPng(4096, 2048), kTooLarge},
        {"hollow.png", HeaderOnlyPng(2048, 2048), "too little image data"},
        {"huge.bmp", MakeBmp24(16384, 16384), kTooLarge},
        {"short.bmp", shortBmp, "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty()) Write(std::string("media/") + c.file, c.bytes);
        std::string gamePath = std::string("media\\") + c.file;
        ExpectReportedFailure([&] { return LoadImageHandle(gamePath.c_str(), 0); }, "LoadImageHandle",
                              c.file, c.reason);
    }
    // At both limits at once a picture still loads.
    ASSERT_TRUE(WriteSizedPng(P("media/edge.png"), 8192, 512));
    // 8192 * 512 is exactly 4194304 pixels, so both limits are inclusive.
    int edge = LoadImageHandle("media\\edge.png", 0);
    ASSERT_GT(edge, 0);
    EXPECT_EQ(headless::ImageWidth(edge), 8192);
    EXPECT_EQ(headless::ImageHeight(edge), 512);

    // The decode cache must notice a file that changed in place.
    ASSERT_TRUE(WriteSizedPng(P("media/swap.png"), 8, 8));
    // This first load has to succeed, so that there is a good decode that could wrongly be served
    // again.
    EXPECT_GT(LoadImageHandle("media\\swap.png", 0), 0);
    Write("media/swap.png", "now broken");
    // The capture only keeps the expected error line out of the test output; its text is not
    // checked here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadImageHandle("media\\swap.png", 0), -1);
    testing::internal::GetCapturedStderr();
}

TEST_F(HeadlessTest, LoadImageStripCutsAcrossThenDown) {
    ASSERT_TRUE(WriteSizedPng(P("grid.png"), 30, 20));
    // Seven entries, though the good strip fills six: one of the failing rows asks for seven
    // pieces.
    int handles[7];
    // Three across and two down at 10 x 10 use up the 30 x 20 picture exactly.
    ASSERT_EQ(LoadImageStrip("grid.png", 6, 3, 2, 10, 10, handles, 0), 0);
    for (int i = 0; i < 6; i++) {
        EXPECT_GT(handles[i], 0);
        EXPECT_EQ(headless::ImageWidth(handles[i]), 10);
        EXPECT_EQ(headless::ImageHeight(handles[i]), 10);
        if (i) {
            EXPECT_NE(handles[i], handles[i - 1]);
        }
    }

    // A failed strip leaves the caller's table as it was.
    struct Case {
        const char* name;
        const char* path;
        int count, across, down, width, height;
    } cases[] = {
        {"too narrow", "grid.png", 4, 4, 1, 10, 10},
        {"too low", "grid.png", 6, 2, 3, 10, 10},
        {"pieces too big", "grid.png", 1, 1, 1, 31, 10},
        {"more pieces than the grid holds", "grid.png", 7, 3, 2, 10, 10},
        {"no pieces", "grid.png", 0, 1, 1, 10, 10},
        {"missing file", "nothing.png", 1, 1, 1, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 77 is a mark that shows any write: a strip that fails halfway must not have stored the
        // handles it already had.
        for (int& h : handles) h = 77;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadImageStrip(c.path, c.count, c.across, c.down, c.width, c.height, handles, 0), -1);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("LoadImageStrip"), std::string::npos);
        for (int h : handles) EXPECT_EQ(h, 77);
    }
}

// ---- Drawing records --------------------------------------------------------------

TEST_F(HeadlessTest, DrawsAreRecordedWithTheTintInForceAndUnissuedHandlesDrawNothing) {
    ASSERT_TRUE(WriteSizedPng(P("a.png"), 4, 4));
    int h = LoadImageHandle("a.png", 0);
    ASSERT_GT(h, 0);
    headless::ClearRecords();

    DrawImage(5, 6, h, 1);
    // Setting the tint makes a record of its own, which is why the rotated image is entry 2 and
    // the rectangle entry 7.
    SetDrawTint(10, 20, 30);
    DrawImageRotated(100, 200, 1.5, 0.25, h, 1, 1);
    SetDrawTint(255, 255, 255);
    // Neither 0 nor -1 is ever a handle, and h + 100 has not been issued yet.
    for (int bad : {0, -1, h + 100}) DrawImageRotated(1, 2, 1.0, 0.0, bad, 1, 0);
    DrawRect(1, 2, 3, 4, MakeColor(255, 0, 128), 1);

    const auto& d = headless::Draws();
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[0].op, headless::OP_IMAGE);
    EXPECT_TRUE(d[0].drawn);
    EXPECT_EQ(d[0].tintR, 255);
    EXPECT_EQ(d[2].op, headless::OP_IMAGE_ROTATED);
    EXPECT_EQ(d[2].x, 100);
    EXPECT_EQ(d[2].y, 200);
    EXPECT_DOUBLE_EQ(d[2].scale, 1.5);
    EXPECT_DOUBLE_EQ(d[2].angle, 0.25);
    EXPECT_EQ(d[2].mirror, 1);
    EXPECT_EQ(d[2].transparent, 1);
    EXPECT_EQ(d[2].tintR, 10);
    EXPECT_EQ(d[2].tintG, 20);
    EXPECT_EQ(d[2].tintB, 30);
    for (int i = 4; i < 7; i++) {
        EXPECT_EQ(d[i].op, headless::OP_IMAGE_ROTATED);
        // The call is still recorded, but marked as not drawn, so a test can see that the game
        // tried.
        EXPECT_FALSE(d[i].drawn) << i;
    }
    EXPECT_EQ(d[7].op, headless::OP_RECT);
    // Red is in the high byte: 255, 0, 128 gives ff0080.
    EXPECT_EQ(d[7].color, 0xff0080u);
    EXPECT_EQ(d[7].x2, 3);
    EXPECT_EQ(d[7].filled, 1);
    EXPECT_EQ(DrawImage(0, 0, 0, 1), -1);
}

TEST_F(HeadlessTest, TextWidthsAndFormattedText) {
    const char* win = "1P\x81\x40Win\x81\x49\x81\x49";   // "1P　Win！！"
    // Every byte counts as half the font size, so 9 bytes at size 50 give 9 * 25 = 225. Three
    // bytes end in the middle of the double-byte space, so only two count, which gives 50. The
    // count of 100 stops after 11 bytes, at 275.
    struct Case {
        int size, bytes, width;
    } cases[] = {
        {50, 9, 225},    // the real font's measurement of the first 9 bytes
        {50, 11, 275},
        {50, 3, 50},     // a count that splits a double-byte character leaves it out
        {50, 100, 275},  // a count past the end stops at the terminator
        {20, 11, 110},
        {50, 0, 0},
    };
    for (const auto& c : cases) {
        // The width depends on the size in force, so it is set before each measurement.
        SetFontPixelSize(c.size);
        EXPECT_EQ(MeasureTextWidth(win, c.bytes, 0), c.width) << c.size << "/" << c.bytes;
    }

    headless::ClearRecords();
    SetFontPixelSize(24);
    SetFontStyle(1);
    DrawTextFormatted(3, 4, MakeColor(1, 2, 3), "HP %d/%d", 7, 100);
    // Longer than the text buffer: the record must keep the first 1023 characters and drop the
    // rest.
    std::string longText(3000, 'x');
    DrawTextFormatted(0, 0, 0, "%s", longText.c_str());
    DrawTextAt(9, 8, win, 5, 6);
    const auto& d = headless::Draws();
    // Setting the size and the style are entries 0 and 1, so the three texts begin at index 2.
    // Each text also carries the font in force when it was drawn.
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[2].text, "HP 7/100");
    EXPECT_EQ(d[2].fontSize, 24);
    EXPECT_EQ(d[2].fontStyle, 1);
    EXPECT_EQ(d[2].color, 0x010203u);
    EXPECT_EQ(d[3].text, std::string(1023, 'x'));
    EXPECT_EQ(d[4].text, win);
    EXPECT_EQ(d[4].edgeColor, 6u);
}

// ---- Sounds ------------------------------------------------------------------------

TEST_F(HeadlessTest, WavLoadsAndDamagedWavFails) {
    Write("ok.wav", MakeWav(2, 22050, 100));
    int h = LoadSoundHandle("ok.wav", 3, -1);
    ASSERT_GT(h, 0);
    // Frames and not samples: the stereo file holds 200 values but 100 frames.
    EXPECT_EQ(headless::SoundFrames(h), 100);
    EXPECT_EQ(headless::SoundPath(h), P("ok.wav"));

    std::string good = MakeWav(1, 8000, 50);
    std::string wrongFormat = good;
    wrongFormat[20] = 3;   // float samples
    const char* kRate = "sample rate";
    // cut.wav loses 10 of the 100 data bytes its header announces, and header.wav ends inside the
    // format chunk. The rates 999 and 384001 lie just outside the accepted range. The negative
    // rate is stored as a huge unsigned number and must be refused as well.
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut.wav", good.substr(0, good.size() - 10), ""},
        {"header.wav", good.substr(0, 30), ""},
        {"float.wav", wrongFormat, ""},
        {"text.wav", "RIFF? no, just text", ""},
        // The real backend cannot play a sound without samples: neither may this one.
        {"empty.wav", MakeWav(1, 8000, 0), "no samples"},
        // Rates the mixer cannot sensibly convert from, low and high.
        {"rate8.wav", MakeWav(1, 8, 50), kRate},
        {"rate0.wav", MakeWav(1, 0, 50), kRate},
        {"rate999.wav", MakeWav(1, 999, 50), kRate},
        {"rate384001.wav", MakeWav(1, 384001, 50), kRate},
        {"rate_negative.wav", MakeWav(1, -44100, 50), kRate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        ExpectReportedFailure([&] { return LoadSoundHandle(c.file, 3, -1); }, "LoadSoundHandle", c.file,
                              c.reason);
    }
    // Both ends of the range are accepted.
    for (int rate : {1000, 384000}) {
        Write("edge.wav", MakeWav(1, rate, 50));
        EXPECT_GT(LoadSoundHandle("edge.wav", 3, -1), 0) << rate;
    }
    // A missing file must be reported in the same way as a damaged one.
    ExpectReportedFailure([&] { return LoadSoundHandle("none.wav", 3, -1); }, "LoadSoundHandle",
                          "none.wav");
}

TEST_F(HeadlessTest, Mp3LoadsAndCutOrGarbageMp3Fails) {
    const int samples = 8820;   // 0.2 s
    std::string mp3 = MakeMp3(samples);
    if (mp3.empty()) GTEST_SKIP() << "libmp3lame is not installed";
    Write("ok.mp3", mp3);
    int h = LoadSoundHandle("ok.mp3", 3, -1);
    ASSERT_GT(h, 0);
    // Decoders may keep the encoder's padding; the length is near the input.
    EXPECT_GE(headless::SoundFrames(h), samples - 1152);
    // An MP3 frame holds 1152 samples, so the accepted range runs from one frame short to three
    // frames over: 7668 to 12276 for 8820 samples.
    EXPECT_LE(headless::SoundFrames(h), samples + 3 * 1152);

    // Cut at the start of the last frame: every frame left is whole, only
    // the count in the encoder tag shows that one is missing.
    std::string sync = mp3.substr(0, 2);
    // Frames begin with the same two header bytes, so the last place where they occur is taken as
    // the start of the last frame.
    size_t lastFrame = mp3.rfind(sync);
    ASSERT_NE(lastFrame, std::string::npos);
    // At 0 there would be only one frame, and the cut would leave an empty file instead of a
    // shorter sound.
    ASSERT_GT(lastFrame, 0u);
    std::string garbage(2000, '\0');
    // A formula rather than random numbers, so every run tests the same bytes.
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<char>((i * 7919) >> 3);
    // The last row is a valid WAV under an .mp3 name, and it has to fail too.
    struct Case {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"half.mp3", mp3.substr(0, mp3.size() / 2)},
        {"lastframe.mp3", mp3.substr(0, lastFrame)},
        {"garbage.mp3", garbage},
        {"text.mp3", "ID3? no."},
        {"wav_named.mp3", MakeWav(1, 8000, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        ExpectReportedFailure([&] { return LoadSoundHandle(c.file, 3, -1); }, "LoadSoundHandle", c.file);
    }
}

// The check both backends make before SDL converts a sound for the mixer
// (the real one with its device's format as well), on SDL's own numbers.
TEST(MixerConversion, RefusesWhatSdlCouldNotConvert) {
    const size_t kHour = 3600;
    // Frames and rate together decide the outcome. With two-byte stereo samples, three hours at
    // 44100 Hz are 1905120000 bytes, below 2 GiB, while four hours are 2540160000 and pass it. One
    // hour is fine when the mixer runs at the same rate, but too long when it must be converted to
    // 48000 Hz.
    struct Case {
        const char* name;
        size_t frames;
        int channels, rate, mixRate;
        const char* refusal;   // nullptr: converts
    } cases[] = {
        {"a second of the mixer's own format", 44100, 2, 44100, 44100, nullptr},
        {"an 8 Hz header", 28665, 2, 8, 44100, "sample rate"},
        {"a 1 Hz header", 28665, 2, 1, 44100, "sample rate"},
        {"a minute at the lowest rate", 60 * 1000, 1, 1000, 44100, nullptr},
        {"an hour at the lowest rate: SDL's buffer would pass 2 GiB", kHour * 1000, 1, 1000, 44100, "too long"},
        {"the highest rate", 384000, 8, 384000, 44100, nullptr},
        {"three hours needing no conversion", 3 * kHour * 44100, 2, 44100, 44100, nullptr},
        {"four hours needing no conversion", 4 * kHour * 44100, 2, 44100, 44100, "too long"},
        {"an hour for the mixer's rate", kHour * 44100, 2, 44100, 44100, nullptr},
        {"the same hour for a 48000 Hz device", kHour * 44100, 2, 44100, 48000, "too long"},
        {"nothing", 0, 2, 44100, 44100, "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        // The mixer's rate is a parameter, so the same check serves a device that runs at another
        // rate than 44100.
        bool ok = platform::MixerCanConvert(c.frames, c.channels, c.rate, c.mixRate, platform::kMixerChannels,
                                            &reason);
        if (!c.refusal) {
            EXPECT_TRUE(ok) << reason;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
        }
    }
}

TEST_F(HeadlessTest, PlayAndStopAreRecordedAndTracked) {
    Write("s.wav", MakeWav(1, 8000, 10));
    int a = LoadSoundHandle("s.wav", 3, -1);
    int b = LoadSoundHandle("s.wav", 3, -1);
    ASSERT_GT(a, 0);
    // One file loaded twice gives two handles. Stopping the first must leave the second playing,
    // as checked below.
    ASSERT_NE(a, b);
    EXPECT_EQ(PlaySoundHandle(a, 3, 1), 0);
    EXPECT_EQ(PlaySoundHandle(b, 1, 1), 0);
    EXPECT_EQ(StopSoundHandle(a), 0);
    EXPECT_EQ(PlaySoundHandle(0, 1, 1), -1);
    EXPECT_EQ(StopSoundHandle(-1), -1);
    EXPECT_FALSE(headless::SoundPlaying(a));
    EXPECT_TRUE(headless::SoundPlaying(b));
    const auto& s = headless::Sounds();
    // The two calls with bad handles are recorded as well, which makes five entries; their valid
    // flag is false.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].op, headless::SND_PLAY);
    EXPECT_EQ(s[0].type, 3);
    EXPECT_TRUE(s[0].valid);
    EXPECT_EQ(s[2].op, headless::SND_STOP);
    EXPECT_FALSE(s[3].valid);
    EXPECT_FALSE(s[4].valid);
}

// ---- System ------------------------------------------------------------------------

int hookCalls = 0;
// Returns 0 twice and -1 from the third call on, so a test can tell when ProcessMessage asks the
// hook and that it passes the answer on.
int HookResult() {
    hookCalls++;
    return hookCalls >= 3 ? -1 : 0;
}

TEST_F(HeadlessTest, ProcessMessageFollowsTheHookAndTheClosedWindow) {
    EXPECT_EQ(ProcessMessage(), 0);
    // The counter is global and would keep its value if the test ran again in the same process.
    hookCalls = 0;
    headless::SetHooks(HookResult, nullptr);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    // The hook goes first: it would still answer -1 and hide whether the closed window has any
    // effect.
    headless::SetHooks(nullptr, nullptr);
    headless::SetWindowClosed(true);
    EXPECT_EQ(ProcessMessage(), -1);
    // Asked twice, because a closed window stays closed and is not reported just once.
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(HeadlessTest, ClockCalendarAndKeys) {
    headless::SetClock(2500);
    EXPECT_EQ(GetMilliseconds(0), 2500);
    headless::AdvanceClock(600);
    EXPECT_EQ(GetMilliseconds(0), 3100);
    headless::SetCalendarBase(1000000);
    // The C library's time follows the virtual clock: the base plus whole seconds, so 3100 ms add
    // 3. The result must be the same through the return value and through the pointer.
    EXPECT_EQ(time(nullptr), 1000003);
    time_t out = 0;
    time(&out);
    EXPECT_EQ(out, 1000003);

    headless::SetKey(0x39, true);
    headless::SetKey(0, true);     // code 0 is never held
    headless::SetKey(999, true);   // out of range is ignored
    EXPECT_EQ(IsKeyDown(0x39), 1);
    EXPECT_EQ(IsKeyDown(0), 0);
    EXPECT_EQ(IsKeyDown(999), 0);
    // A negative code must read as not held instead of indexing in front of the key table.
    EXPECT_EQ(IsKeyDown(-3), 0);
    headless::SetKey(0x39, false);
    EXPECT_EQ(IsKeyDown(0x39), 0);
}

TEST_F(HeadlessTest, MessageBoxIsRecordedAndShownAsUtf8) {
    testing::internal::CaptureStderr();
    // The game passes Shift-JIS bytes. The record keeps them unchanged, title and text joined by a
    // bar, while stderr gets them converted to UTF-8.
    ShowMessageBox("\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b", "x\x81\x40y");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0],
              "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b|x\x81\x40y");
    EXPECT_NE(err.find("読み込みエラー"), std::string::npos) << err;
    EXPECT_NE(err.find("x　y"), std::string::npos) << err;
}

TEST_F(HeadlessTest, ResetForgetsEverything) {
    // The calls up to Reset change one kind of state after another, so that everything checked
    // afterwards had a value to lose.
    ASSERT_TRUE(WriteSizedPng(P("a.png"), 4, 4));
    int first = LoadImageHandle("a.png", 0);
    headless::SetClock(5000);
    headless::SetKey(30, true);
    SetDrawTint(1, 2, 3);
    SetFontPixelSize(50);
    headless::SetWindowClosed(true);
    headless::SetLibInitFails(true);
    ShowMessageBox("a", "b");
    PresentBackScreen();

    headless::Reset();
    // Reset is followed by naming the base directory again, because a.png is loaded by a relative
    // name below.
    headless::SetBaseDirectory(dir_);
    EXPECT_EQ(headless::Clock(), 0);
    EXPECT_EQ(IsKeyDown(30), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // Succeeds only if the failure asked for above has been forgotten.
    EXPECT_EQ(LibInit(), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(headless::PresentCount(), 0);
    EXPECT_EQ(headless::ImagePath(first), "");
    // The same number comes back, as counting starts over. A handle kept from before a Reset may
    // therefore name a different picture afterwards.
    EXPECT_EQ(LoadImageHandle("a.png", 0), first) << "handles start afresh";
    DrawImage(0, 0, first, 1);
    EXPECT_EQ(headless::Draws().back().tintR, 255);
    // Two bytes at half of 16 pixels each give 16; the size of 50 set earlier would have given 50.
    EXPECT_EQ(MeasureTextWidth("ab", 2, 0), 16) << "default font size is 16";
}

}  // namespace
