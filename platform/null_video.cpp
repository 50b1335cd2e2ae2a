// Headless backend: pictures and drawing. Pictures are decoded for real, so
// a broken file fails here as it would in the game; drawing only records
// what was asked.
#include "platform/internal.h"
#include "platform/null_state.h"
#include "platform/platform.h"

namespace headless {
namespace {

struct Size {
    int width, height;
};

// Resolves and decodes one picture; reports and returns false on failure.
bool LoadPicture(const char* operation, const char* gamePath, std::string* host, Size* size) {
    const std::string shown = gamePath ? gamePath : "(null)";
    if (!platform::ResolveGamePath(gamePath, host)) {
        platform::ReportFailure(operation, shown, "no such file");
        return false;
    }
    Decoded known;
    DecodeTicket ticket;
    // The kind 'i' keeps pictures apart from sounds ('s') in the shared cache.
    if (FindDecoded(*host, 'i', &known, &ticket)) {
        *size = Size{known.width, known.height};
        return true;
    }
    platform::Rgba rgba;
    std::string reason;
    // A failed decode returns before StoreDecoded, so the same broken file is reported on every
    // load.
    if (!platform::DecodeImage(*host, &rgba, &reason)) {
        platform::ReportFailure(operation, *host, reason);
        return false;
    }
    *size = Size{rgba.width, rgba.height};
    known.width = rgba.width;
    known.height = rgba.height;
    // Only the size is kept; the pixels are freed on return, as drawing here never needs them.
    StoreDecoded(ticket, known);
    return true;
}

// Handles count up from 1 and aren't shared: loading one picture twice gives two.
int Issue(const std::string& host, int width, int height) {
    int handle = S().nextImage++;
    S().images[handle] = ImageEntry{host, width, height};
    return handle;
}

bool Issued(int handle) { return S().images.count(handle) != 0; }

}  // namespace

// Old handles must not be used after this, since the numbers are given out again from 1. The tint
// and the draw records are cleared by Reset itself.
void ResetVideo() {
    S().images.clear();
    S().nextImage = 1;
}

std::string ImagePath(int handle) {
    auto it = S().images.find(handle);
    return it == S().images.end() ? std::string() : it->second.path;
}
int ImageWidth(int handle) {
    auto it = S().images.find(handle);
    return it == S().images.end() ? 0 : it->second.width;
}
int ImageHeight(int handle) {
    auto it = S().images.find(handle);
    return it == S().images.end() ? 0 : it->second.height;
}

}  // namespace headless

using headless::DrawCall;
using headless::NewDraw;
using headless::S;

// Changes only the state and adds no draw record, and the records don't carry the target.
int SetDrawTarget(int target) {
    S().drawTarget = target;
    return 0;
}

int ClearScreen() {
    DrawCall d = NewDraw(headless::OP_CLEAR);
    d.drawn = true;
    S().draws.push_back(d);
    return 0;
}

// The record and the count are in place before the hook runs, so a hook sees the present it is
// called for and may itself call ClearRecords.
int PresentBackScreen() {
    DrawCall d = NewDraw(headless::OP_PRESENT);
    d.drawn = true;
    S().draws.push_back(d);
    S().presents++;
    if (S().onPresent) S().onPresent();
    return 0;
}

int LoadImageHandle(const char* path, int) {
    std::string host;
    headless::Size size;
    if (!headless::LoadPicture("LoadImageHandle", path, &host, &size)) return -1;
    return headless::Issue(host, size.width, size.height);
}

// Both checks and the load come before the first handle is issued, so on failure the caller's
// array is untouched and no numbers are used up.
int LoadImageStrip(const char* path, int count, int across, int down, int width, int height,
                   int* handles, int) {
    const std::string shown = path ? path : "(null)";
    // The grid may have spare cells but not too few: 4 across and 3 down accepts 12 pieces and
    // refuses 13. The product is taken in long long so that large values can't overflow an int.
    if (!handles || count < 1 || across < 1 || down < 1 || width < 1 || height < 1 ||
        count > across * static_cast<long long>(down)) {
        platform::ReportFailure("LoadImageStrip", shown, "bad piece layout");
        return -1;
    }
    std::string host;
    headless::Size size;
    if (!headless::LoadPicture("LoadImageStrip", path, &host, &size)) return -1;
    // Pieces go across first, then down; every piece must lie inside.
    long long rows = (count + across - 1) / across;
    // Only cells in use must fit. Ten 32x32 pieces at 4 across need 4 columns and 3 rows, so
    // 128x96; three pieces need just 96x32.
    long long cols = count < across ? count : across;
    if (cols * width > size.width || rows * height > size.height) {
        platform::ReportFailure("LoadImageStrip", host,
                                "picture " + std::to_string(size.width) + "x" +
                                    std::to_string(size.height) + " too small for " +
                                    std::to_string(count) + " pieces of " + std::to_string(width) +
                                    "x" + std::to_string(height));
        return -1;
    }
    // Each piece is entered under the whole picture's path with the piece's size; its position in
    // the strip isn't kept. Handles are consecutive.
    for (int i = 0; i < count; i++) handles[i] = headless::Issue(host, width, height);
    return 0;
}

// An unknown handle is still recorded, with drawn false, and gives -1, so a test can find draws of
// pictures that were never loaded.
int DrawImage(int x, int y, int handle, int transparent) {
    DrawCall d = NewDraw(headless::OP_IMAGE);
    d.handle = handle;
    d.x = x;
    d.y = y;
    d.transparent = transparent;
    d.drawn = headless::Issued(handle);
    S().draws.push_back(d);
    return d.drawn ? 0 : -1;
}

// Scale, angle and mirror are recorded as given; as in DrawImage, only the handle decides the
// result.
int DrawImageRotated(int x, int y, double scale, double angle, int handle, int transparent,
                     int mirror) {
    DrawCall d = NewDraw(headless::OP_IMAGE_ROTATED);
    d.handle = handle;
    d.x = x;
    d.y = y;
    d.scale = scale;
    d.angle = angle;
    d.transparent = transparent;
    d.mirror = mirror;
    d.drawn = headless::Issued(handle);
    S().draws.push_back(d);
    return d.drawn ? 0 : -1;
}

// The state is set first because NewDraw copies the tint from it; the other way round this record
// would show the old tint. Values aren't clamped.
int SetDrawTint(int red, int green, int blue) {
    S().tintR = red;
    S().tintG = green;
    S().tintB = blue;
    DrawCall d = NewDraw(headless::OP_TINT);
    d.drawn = true;
    S().draws.push_back(d);
    return 0;
}

// Packs to 0xRRGGBB, so (255, 128, 0) gives 0xFF8000. The masks keep a channel from spilling into
// its neighbour: 256 becomes 0 and -1 becomes 255.
unsigned int MakeColor(int red, int green, int blue) {
    return static_cast<unsigned>(red & 0xff) << 16 | static_cast<unsigned>(green & 0xff) << 8 |
           static_cast<unsigned>(blue & 0xff);
}

// Corners are stored in the order given, without sorting or clipping.
int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, int filled) {
    DrawCall d = NewDraw(headless::OP_RECT);
    d.x = x1;
    d.y = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.color = color;
    d.filled = filled;
    d.drawn = true;
    S().draws.push_back(d);
    return 0;
}
