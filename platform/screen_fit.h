// Where the 640x480 back screen goes in a window or display of another size.
#pragma once

namespace platform {

struct FitRect {
    int x, y, w, h;
};

// The largest 4:3 rectangle inside an outW x outH output, centred; what is
// left over on two sides shows as black bars. An output with no area gives
// an empty rectangle.
FitRect FitScreen(int outW, int outH, int screenW = 640, int screenH = 480);

}  // namespace platform
