// The millisecond clock and the per-frame time step.
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

int ClockMs() { return GetMilliseconds(0) & 0x7fffffff; }

void UpdateFrameClock() {
    int now = ClockMs();
    // The clock is 31 bits wide and wraps to 0 about every 24.9 days; taking
    // the difference modulo 2^31 keeps the step right across the wrap
    // instead of producing a huge negative one. Both values lie in
    // 0..2^31-1, so the subtraction cannot overflow.
    int elapsed = (now - lastFrameMs) & 0x7fffffff;
    lastFrameMs = now;
    frameSeconds = (float)(elapsed / 1000.0);
    // A long pause (a dragged window, a debugger) must not throw the
    // fighters across the stage in one step.
    if (frameSeconds > 0.03f) frameSeconds = 0.03f;
}
