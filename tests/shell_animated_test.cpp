// Choosing and placing the frame of an animation.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "shell/shell.h"

namespace {

// Checks DrawAnimated through the draw calls that the headless library records: which handle the
// clock selects, and where and how it is drawn. Each test starts from a reset library and game
// state, makes its call and reads the result back through OnlyDraw. Tests that loop over cases
// clear the records before each one, because OnlyDraw expects exactly one draw.
class ShellAnimated : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
    }
    static headless::DrawCall OnlyDraw() {
        EXPECT_EQ(headless::Draws().size(), 1u);
        // An empty record list gives a default DrawCall, so a missing draw shows up as failed
        // expectations instead of back() on an empty list.
        return headless::Draws().empty() ? headless::DrawCall{} : headless::Draws().back();
    }
};

// Entry i of the table holds handle 100 + i.
const int kFrames[16] = {100, 101, 102, 103, 104, 105, 106, 107,
                         108, 109, 110, 111, 112, 113, 114, 115};

TEST_F(ShellAnimated, FrameFollowsTheClock) {
    struct Case {
        int clock, frameCount;
        float framesPerSecond;
        // Whole periods elapsed, modulo frameCount: 1399 ms with a 100 ms period is step 13, and
        // 13 modulo 2 gives entry 1.
        int entry;
    } cases[] = {
        {1234, 4, 2.0f, 2},     // period 500, step 2
        {1234, 2, 20.0f, 0},    // period 50, step 24
        {1079, 16, 12.0f, 12},  // 1079 / 83.33 = 12.9; an integer period 83 would give 13
        {999, 4, 1.0f, 0},
        {1000, 4, 1.0f, 1},
        {987654, 1, 1000.0f, 0},
        {0x7fffffff, 4, 1000.0f, 3},   // the largest clock: step 2147483647
        {1234, 4, 10.0f, 0},    // step 12
        {1399, 2, 10.0f, 1},    // step 13
    };
    for (const Case& c : cases) {
        headless::ClearRecords();
        headless::SetClock(c.clock);
        DrawAnimated(10.0f, 20.0f, 0, kFrames, c.frameCount, c.framesPerSecond, 1.0, 0.0);
        EXPECT_EQ(OnlyDraw().handle, 100 + c.entry)
            << c.clock << " ms, " << c.frameCount << " frames at " << c.framesPerSecond;
    }
}

TEST_F(ShellAnimated, PositionIsTruncatedTowardZero) {
    struct Case {
        float x, y;
        // Dropping the fraction turns -3.7 into -3, where rounding down would give -4.
        int X, Y;
    } cases[] = {
        {100.9f, 240.5f, 100, 240},
        {-3.7f, -0.5f, -3, 0},
        {639.99f, 479.999f, 639, 479},
    };
    for (const Case& c : cases) {
        headless::ClearRecords();
        DrawAnimated(c.x, c.y, 0, kFrames, 1, 1.0f, 1.0, 0.0);
        headless::DrawCall d = OnlyDraw();
        EXPECT_EQ(d.x, c.X) << c.x;
        EXPECT_EQ(d.y, c.Y) << c.y;
    }
}

TEST_F(ShellAnimated, DrawsCentredTransparentWithMirrorScaleAndAngle) {
    DrawAnimated(5.0f, 6.0f, 1, kFrames + 3, 1, 1.0f, 2.5, 0.25);
    headless::DrawCall d = OnlyDraw();
    EXPECT_EQ(d.op, headless::OP_IMAGE_ROTATED);
    EXPECT_EQ(d.handle, 103);   // a run of a table starts at its first entry
    EXPECT_EQ(d.mirror, 1);
    EXPECT_EQ(d.transparent, 1);
    EXPECT_DOUBLE_EQ(d.scale, 2.5);
    EXPECT_DOUBLE_EQ(d.angle, 0.25);
}

}  // namespace
