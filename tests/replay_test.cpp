// The replay runner: the real game on the headless library, driven by a
// script, must give the same output every time and honour the frame and
// clock rules its scripts are written against.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tools/replay/replay.h"

namespace {

const std::string kBuild = TARNHOLLOW_BINARY_DIR;
const std::string kSource = TARNHOLLOW_SOURCE_DIR;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using replay::Field;
using replay::Lines;

class ReplayTest : public replay::MediaFixture {};

TEST_F(ReplayTest, SameScriptGivesTheSameBytes) {
    std::string script = ReadText(kSource + "/tests/replays/title_to_battle.txt");
    ASSERT_FALSE(script.empty());
    ReplayOptions options;
    options.recordCalls = true;
    ReplayResult first = RunReplayScript(script, options);
    ASSERT_TRUE(first.scriptOk) << first.error;
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.frames, 400);
    // Something else in between must not leak into the next run.
    headless::SetClock(123456);
    headless::SetKey(0x1E, true);
    ReplayResult second = RunReplayScript(script, options);
    EXPECT_TRUE(first.output == second.output) << "the two runs differ";

    // The demo road really reaches a battle.
    bool battle = false;
    for (const std::string& l : Lines(first.output)) battle = battle || Field(l, "sceneState") == SCENE_BATTLE;
    EXPECT_TRUE(battle);
}

TEST_F(ReplayTest, StatementsApplyAtTheStartOfTheirFrame) {
    std::vector<int> seen;
    std::vector<int> spaceHeld;
    std::vector<long long> calendar;
    ReplayOptions options;
    options.calendarBase = 1700000000;
    options.onFrame = [&](int frame, const std::string&) {
        seen.push_back(frame);
        spaceHeld.push_back(IsKeyDown(0x39));
        calendar.push_back(static_cast<long long>(time(nullptr)));
    };
    ReplayResult r = RunReplayScript(
        "frame 3 clock +5000\n"
        "frame 1 tap SPACE 2   # held in frames 1 and 2\n"
        "frame 5 down ESCAPE   # the game leaves its loop before drawing frame 5\n"
        "end 100\n",
        options);
    ASSERT_TRUE(r.scriptOk) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(spaceHeld, (std::vector<int>{0, 1, 1, 0, 0}));
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 5u);
    // clock = presents * 1000 / 60, plus the jump from frame 3 on.
    const long long clocks[] = {16, 33, 50, 5066, 5083};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Field(lines[i], "frame"), i);
        EXPECT_EQ(Field(lines[i], "clock"), clocks[i]) << i;
        EXPECT_EQ(Field(lines[i], "presents"), i + 1) << i;
        // The game's random seed follows the virtual clock, not the host's.
        EXPECT_EQ(calendar[i], 1700000000 + clocks[i] / 1000) << i;
    }
    EXPECT_NE(lines[3].find("\"frameSeconds\":0.0299999993"), std::string::npos) << lines[3];
    EXPECT_TRUE(headless::LibEnded());
}

TEST_F(ReplayTest, EachLineCarriesOnlyItsOwnFramesCalls) {
    ReplayOptions options;
    options.recordCalls = true;
    std::string out = RunReplay("end 3\n", options);
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& l : lines) {
        size_t draws = l.find("\"draws\":[{\"op\":\"clear\"}");
        EXPECT_NE(draws, std::string::npos) << l.substr(0, 300);
        size_t present = l.find("{\"op\":\"present\"}");
        EXPECT_NE(present, std::string::npos);
        EXPECT_EQ(l.find("{\"op\":\"present\"}", present + 1), std::string::npos) << "one present per frame";
        EXPECT_NE(l.find("\"sounds\":["), std::string::npos);
    }
}

TEST_F(ReplayTest, ManyPresentsInOneFrameMoveTheClockAsManyIntervals) {
    // Into the story: its pages fade in with many presents inside one frame.
    std::string out = RunReplay(
        "frame 5 tap SPACE 2\n"
        "frame 15 tap SPACE 2\n"
        "end 40\n");
    long long previous = 0;
    bool multi = false;
    for (const std::string& l : Lines(out)) {
        long long presents = Field(l, "presents");
        EXPECT_EQ(Field(l, "clock"), presents * 1000 / 60) << l.substr(0, 120);
        multi = multi || presents - previous > 1;
        previous = presents;
    }
    EXPECT_TRUE(multi) << "no frame of the story road presented more than once";
}

TEST_F(ReplayTest, ProgramPrintsWhatTheLibraryFunctionReturns) {
    const std::string program = kBuild + "/replay";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "replay program not built";
    const std::string script = kSource + "/tests/replays/title_to_battle.txt";
    const std::string outFile = kBuild + "/replay_test_out_" + std::to_string(getpid()) + ".jsonl";
    std::string cmd = "'" + program + "' --calls --out '" + outFile + "' '" + script + "' 2>/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    ReplayOptions options;
    options.recordCalls = true;
    std::string expected = RunReplay(ReadText(script), options);
    EXPECT_TRUE(ReadText(outFile) == expected) << "the program's output differs from RunReplay's";
    std::filesystem::remove(outFile);
    // A bad script is refused with status 2 and no output.
    const std::string bad = kBuild + "/replay_test_bad_" + std::to_string(getpid()) + ".txt";
    std::ofstream(bad) << "frame 1 push A\n";
    EXPECT_EQ(system(("'" + program + "' '" + bad + "' >/dev/null 2>&1").c_str()), 2 << 8);
    std::filesystem::remove(bad);
    // So is a calendar that time(NULL) could not add the clock's seconds to.
    for (const char* calendar : {"9223372036854775807", "-9223372036854775807", "99999999999999999999", ""}) {
        std::string run = "'" + program + "' --calendar '" + calendar + "' '" + script + "' >/dev/null 2>&1";
        EXPECT_EQ(system(run.c_str()), 2 << 8) << calendar;
    }
}

TEST(ReplayScript, BadScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"frame 1 down SPCE\n", "line 1"},
        {"# fine\nframe x down A\n", "line 2"},
        {"frame 1 jump A\n", "line 1"},
        {"\n\nwait 5\n", "line 3"},
        {"frame 1 tap A 0\n", "line 1"},
        {"frame 1 clock +abc\n", "line 1"},
        {"fps 0\n", "line 1"},
        {"end\n", "line 1"},
        {"frame -2 down A\n", "line 1"},
        {"frame 1 down 300\n", "line 1"},
        // Numbers whose sums would overflow: a tap's end, the clock's moves.
        {"frame 7 tap 2 9223372036854775807\n", "line 1"},
        {"frame 9223372036854775807 tap 2\n", "line 1"},
        {"frame 1 down A\nframe 2147483648 up A\n", "line 2"},
        {"frame 0 clock +9223372036854775807\nframe 0 clock +9223372036854775807\n", "line 1"},
        {"frame 0 clock -9223372036854775808\n", "line 1"},
        {"end 5\nframe 1 clock 4294967296\n", "line 2"},
        {"frame 1 clock +99999999999999999999\n", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ReplayResult r = RunReplayScript(c.script);
        EXPECT_FALSE(r.scriptOk);
        EXPECT_EQ(r.error.rfind(c.line, 0), 0u) << r.error;
        EXPECT_EQ(r.frames, 0);
    }
}

// At the edges of their ranges numbers are taken, and the clock wraps as
// the 32-bit timer it stands for, however far the moves add up.
TEST_F(ReplayTest, LargestNumbersAreTakenAndTheClockWraps) {
    ReplayResult r = RunReplayScript(
        "frame 1 clock +4294967295\n"
        "frame 2 clock +4294967295\n"
        "frame 3 clock 4294967295\n"
        "frame 4 clock -4294967295\n"
        "frame 4 tap A 2147483647\n"
        "frame 2147483647 tap A 2147483647\n"
        "end 6\n");
    ASSERT_TRUE(r.scriptOk) << r.error;
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 6u);
    // presents * 1000 / 60 moved by -1, -2, then set to -1 (as an int) at
    // frame 3's start, one more millisecond on from frame 4.
    const long long clocks[] = {16, 32, 48, 15, 33, 50};
    for (int i = 0; i < 6; i++) EXPECT_EQ(Field(lines[i], "clock"), clocks[i]) << i;
}

TEST(ReplayScript, KeyNamesAndCodes) {
    struct Case {
        const char* word;
        int code;
    } cases[] = {
        {"SPACE", 0x39}, {"space", 0x39}, {"ESC", 0x01}, {"UP", 0xC8}, {"DOWN", 0xD0},
        {"LEFT", 0xCB}, {"RIGHT", 0xCD}, {"A", 0x1E}, {"d", 0x20}, {"W", 0x11}, {"S", 0x1F},
        {"1", 0x02}, {"2", 0x03}, {"COMMA", 0x33}, {"PERIOD", 0x34}, {"57", 57}, {"0x39", 0x39},
        {"08", 8}, {"0", 0x0B}, {"SPCE", -1}, {"256", -1}, {"00", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplayKeyCode(c.word), c.code) << c.word;
}

}  // namespace
