#include "platform/screen_fit.h"

namespace platform {

FitRect FitScreen(int outW, int outH, int screenW, int screenH) {
    if (outW <= 0 || outH <= 0 || screenW <= 0 || screenH <= 0) return FitRect{0, 0, 0, 0};
    // Compare the aspect ratios exactly in integers (64-bit: displays are
    // small, but the products of two sizes need not fit in 32 bits).
    long long wide = static_cast<long long>(outW) * screenH;
    long long tall = static_cast<long long>(outH) * screenW;
    int w, h;
    if (wide > tall) {            // wider than 4:3: bars left and right
        h = outH;
        w = static_cast<int>(static_cast<long long>(outH) * screenW / screenH);
    } else {                      // taller (or exact): bars above and below
        w = outW;
        h = static_cast<int>(static_cast<long long>(outW) * screenH / screenW);
    }
    return FitRect{(outW - w) / 2, (outH - h) / 2, w, h};
}

}  // namespace platform
