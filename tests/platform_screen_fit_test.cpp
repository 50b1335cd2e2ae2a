// Where the 640x480 picture lands in a window or display of another size.
#include <gtest/gtest.h>

#include "platform/screen_fit.h"

namespace {

TEST(ScreenFit, KeepsFourByThreeCentredWithBars) {
    struct Case {
        int outW, outH;
        platform::FitRect want;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},        // the window as made
        {1280, 960, {0, 0, 1280, 960}},      // exact multiple
        {1920, 1080, {240, 0, 1440, 1080}},  // wide display: bars left and right
        {1280, 720, {160, 0, 960, 720}},
        {640, 1000, {0, 260, 640, 480}},     // tall window: bars above and below
        {1366, 768, {171, 0, 1024, 768}},    // odd leftover: the extra pixel goes right
        {801, 600, {0, 0, 800, 600}},        // one pixel too wide
        {1, 1, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        platform::FitRect r = platform::FitScreen(c.outW, c.outH);
        EXPECT_EQ(r.x, c.want.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.y, c.want.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.w, c.want.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.h, c.want.h) << c.outW << "x" << c.outH;
    }
}

TEST(ScreenFit, EmptyOutputGivesEmptyRectangle) {
    for (auto size : {std::make_pair(0, 480), std::make_pair(640, 0), std::make_pair(-5, -5)}) {
        platform::FitRect r = platform::FitScreen(size.first, size.second);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.h, 0);
    }
}

}  // namespace
