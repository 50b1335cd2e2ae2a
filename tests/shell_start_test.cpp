// Start-up, the frame loop and its clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace {

// The macro must be a string literal, since the two parts are joined at compile time. The tests
// use this path only to check that the media exist; the game finds them through the base
// directory.
const std::string kMedia = TARNHOLLOW_BINARY_DIR "/media";

// The tests run GameMain whole, or call the clock functions alone, on a headless platform whose
// clock, keys and failures they set beforehand. What happened is read from the return value, the
// platform's records and the game's globals.
class ShellStart : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
    }
    // Runs even after a failed ASSERT, so a frame hook cannot leak into the next test.
    void TearDown() override { headless::SetHooks(nullptr, nullptr); }
};

// The option is compared as a whole string: a capital, a space on either side or a further
// argument leaves the game in a window. Full screen shows as no ChangeWindowMode call at all,
// hence the -1.
TEST_F(ShellStart, OnlyTheExactDashFSelectsFullScreen) {
    struct Case {
        const char* commandLine;
        int windowModeCall;   // -1: ChangeWindowMode never called
    } cases[] = {
        {"-f", -1}, {"", 1}, {"-F", 1}, {"-f ", 1}, {"-f x", 1}, {" -f", 1}, {"--f", 1},
    };
    for (const Case& c : cases) {
        // Clears the window mode recorded by the previous case, which would otherwise hide a
        // missing call.
        headless::Reset();
        ResetGameState();
        // A refused start-up returns right after the window choice.
        headless::SetLibInitFails(true);
        EXPECT_EQ(GameMain(c.commandLine), -1);
        EXPECT_EQ(headless::WindowModeRequested(), c.windowModeCall) << "\"" << c.commandLine << "\"";
        EXPECT_EQ(headless::Caption(), "Tarnhollow");
    }
}

TEST_F(ShellStart, RefusedLibraryStartEndsWithoutLoadingOrShutDown) {
    headless::SetLibInitFails(true);
    EXPECT_EQ(GameMain(""), -1);
    EXPECT_FALSE(headless::LibEnded());
    EXPECT_EQ(heroFrames[0], 0);   // nothing was loaded
    EXPECT_EQ(headless::PresentCount(), 0);
}

// The hook is a plain function pointer and cannot carry a counter along, so the count is global.
int stageResets = 0;
void CountStageReset() { stageResets++; }

// Here the library does start, and the empty media directory makes loading fail. GameMain then
// returns before the first stage reset and without ending the library.
TEST_F(ShellStart, MissingTestedFileEndsWithMinusOneWithoutShutDown) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "tarnhollow_shell_empty";
    std::filesystem::create_directories(empty);
    headless::SetBaseDirectory(empty.string());
    void (*saved)() = stageResetHook;
    stageResetHook = CountStageReset;
    stageResets = 0;
    EXPECT_EQ(GameMain(""), -1);
    // Put back before the checks, so that later tests find the usual hook.
    stageResetHook = saved;
    EXPECT_TRUE(headless::LibStarted());
    EXPECT_FALSE(headless::LibEnded());
    EXPECT_EQ(headless::PresentCount(), 0);
    EXPECT_EQ(stageResets, 0);
}

// Escape is not looked at while loading. The loop sees it before its first frame, and this way out
// returns 0 and ends the library.
TEST_F(ShellStart, EscapeHeldFromTheStartLoadsEverythingThenQuits) {
    ASSERT_TRUE(std::filesystem::exists(kMedia)) << "the build generates " << kMedia;
    headless::SetKey(KEY_ESCAPE, true);
    EXPECT_EQ(GameMain("-f"), 0);
    EXPECT_TRUE(headless::LibEnded());
    EXPECT_EQ(headless::DrawTarget(), -2);
    // The last load of all went through, and no frame was drawn.
    EXPECT_GT(guardSound, 0);
    EXPECT_EQ(headless::PresentCount(), 0);
    EXPECT_TRUE(headless::Draws().empty());
}

// Drives the loop from inside ProcessMessage: records the frameSeconds each
// frame starts with, then lets the clock run on by the next planned step.
std::vector<float> seenSeconds;
std::vector<int> plannedSteps;
// The value is stored before the plan is tested, so the final call is recorded too. With four
// steps the fifth call returns -1, which ends the loop: five values seen, four frames presented.
int OneFrameOfPlan() {
    seenSeconds.push_back(frameSeconds);
    if (seenSeconds.size() > plannedSteps.size()) return -1;
    // The push above has already raised the size, so the first call uses step 0.
    headless::AdvanceClock(plannedSteps[seenSeconds.size() - 1]);
    return 0;
}

TEST_F(ShellStart, FrameSecondsIsTheDurationOfThePreviousPass) {
    ASSERT_TRUE(std::filesystem::exists(kMedia)) << "the build generates " << kMedia;
    // A start other than 0 shows that time before the loop does not count. Measured from 0, the
    // second value would be the capped 0.03 instead of 0.005.
    headless::SetClock(5000);
    seenSeconds.clear();
    plannedSteps = {5, 200, 0, 30};
    headless::SetHooks(OneFrameOfPlan, nullptr);
    EXPECT_EQ(GameMain(""), 0);
    ASSERT_EQ(seenSeconds.size(), 5u);
    EXPECT_FLOAT_EQ(seenSeconds[0], 0.017f);   // nothing measured yet
    EXPECT_FLOAT_EQ(seenSeconds[1], 0.005f);
    EXPECT_FLOAT_EQ(seenSeconds[2], 0.03f);    // 200 ms, capped
    EXPECT_FLOAT_EQ(seenSeconds[3], 0.0f);     // no lower bound
    EXPECT_FLOAT_EQ(seenSeconds[4], 0.03f);
    EXPECT_EQ(headless::PresentCount(), 4);
    EXPECT_TRUE(headless::LibEnded());
}

// The difference is taken modulo 2^31: from 0x7ffffffa it is 6 ms to the wrap and 4 more after it,
// so 10 ms. Anything above 30 ms gives 0.03.
TEST_F(ShellStart, FrameClockSteps) {
    struct Case {
        int last, now;
        float seconds;
    } cases[] = {
        {1000, 1005, 0.005f},
        {1000, 1000, 0.0f},
        {1000, 1029, 0.029f},
        {1000, 1031, 0.03f},
        {1000, 1200, 0.03f},
        // Across the 31-bit wrap the step is still the true 10 ms.
        {0x7ffffffa, 4, 0.01f},
    };
    for (const Case& c : cases) {
        lastFrameMs = c.last;
        headless::SetClock(c.now);
        UpdateFrameClock();
        EXPECT_FLOAT_EQ(frameSeconds, c.seconds) << c.last << " -> " << c.now;
        // The real time is stored even when the step was capped, so the excess is dropped and not
        // carried into the next frame.
        EXPECT_EQ(lastFrameMs, c.now);
    }
}

// Dropping the top bit keeps the result from being negative: -1 becomes 0x7fffffff, while
// 0x40000123 lies within 31 bits and passes unchanged.
TEST_F(ShellStart, ClockIsMaskedTo31Bits) {
    headless::SetClock(-1);   // the timer's top bit set
    EXPECT_EQ(ClockMs(), 0x7fffffff);
    headless::SetClock(0x40000123);
    EXPECT_EQ(ClockMs(), 0x40000123);
}

// Closing the window counts as a normal end: the return value is 0 and the library is shut down,
// unlike the failed starts.
TEST_F(ShellStart, ClosedWindowEndsTheLoopBeforeTheNextFrame) {
    ASSERT_TRUE(std::filesystem::exists(kMedia)) << "the build generates " << kMedia;
    headless::SetWindowClosed(true);
    EXPECT_EQ(GameMain(""), 0);
    EXPECT_TRUE(headless::LibEnded());
    EXPECT_EQ(headless::PresentCount(), 0);
}

}  // namespace
