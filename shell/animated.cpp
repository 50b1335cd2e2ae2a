// Drawing one frame of an animation from a frame table.
#include "platform/platform.h"
#include "shell/shell.h"

void DrawAnimated(float x, float y, int mirror, const int* frames, int frameCount,
                  float framesPerSecond, double scale, double angle) {
    int now = ClockMs();
    // The frame follows the common clock, not the start of the animation,
    // so everything drawn at one speed changes frame at the same instant.
    // The period stays fractional (83.33 ms at 12/s); an integer period
    // would drift a frame early.
    double period = 1000.0 / (double)framesPerSecond;
    int step = (int)(now / period);
    int frame = step % frameCount;
    DrawImageRotated((int)x, (int)y, scale, angle, frames[frame], 1, mirror);
}
