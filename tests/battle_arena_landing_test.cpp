// Landings on the real stage through the whole game (title, select,
// battle) at 30 to 60 frames a second, with one long frame (a stall of the
// machine) put at every frame around the landing: the fall from the start
// point onto the ground, and a jump onto a ledge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tools/replay/replay.h"

namespace {

using replay::Field;
using replay::Lines;
using replay::Num;

const float kGroundY = 420.0f;
const float kLedgeY = 396.0f;
const float kLedgeLeft = 40.0f, kLedgeRight = 150.0f;

// Title into a two-player battle of two heroes; `jump` makes player 1 walk
// under the left ledge and jump onto it once both have landed. A stall of
// `stallMs` at frame `stallFrame` makes the frame after it that long.
std::string Script(int fps, bool jump, int stallFrame, int stallMs) {
    auto at = [fps](double seconds) { return (long long)(seconds * fps); };
    std::ostringstream s;
    s << "fps " << fps << "\n";
    for (int i = 0; i < 2; i++) s << "frame " << at(0.2 + 0.2 * i) << " tap DOWN 2\n";
    s << "frame " << at(0.7) << " tap SPACE 2\n"
      << "frame " << at(1.0) << " tap 2 2\n"
      << "frame " << at(1.2) << " tap SPACE 2\n";
    if (jump) {
        // 105 px to the left at 120 px/s, then straight up through the ledge.
        s << "frame " << at(4.0) << " down A\n"
          << "frame " << at(4.0 + 105.0 / 120.0) << " up A\n"
          << "frame " << at(5.5) << " tap W 3\n";
    }
    if (stallMs > 0) s << "frame " << stallFrame << " clock +" << stallMs << "\n";
    s << "end " << at(jump ? 8.0 : 4.0) << "\n";
    return s.str();
}

struct Played {
    std::vector<std::string> lines;
    int landing = -1;   // first frame after `from` that ends on a floor
};

Played Play(int fps, bool jump, int stallFrame, int stallMs, int from) {
    ReplayOptions options;
    options.baseDir = TARNHOLLOW_BINARY_DIR;
    options.calendarBase = 1700000000;
    Played run;
    run.lines = Lines(RunReplay(Script(fps, jump, stallFrame, stallMs), options));
    bool airborne = false;
    for (int i = from; i < (int)run.lines.size(); i++) {
        if (Field(run.lines[i], "sceneState") != SCENE_BATTLE) continue;
        if (Field(run.lines[i], "onGround", "p1") == 0) airborne = true;
        if (airborne && Field(run.lines[i], "onGround", "p1") == 1 && Field(run.lines[i], "jumping", "p1") == 0) {
            run.landing = i;
            break;
        }
    }
    return run;
}

struct LandingCase {
    int fps;
    bool jump;
};

class ArenaLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(ArenaLanding, LongFramesAtTheLandingStillLandOnTheFloor) {
    const int fps = GetParam().fps;
    const bool jump = GetParam().jump;
    const int jumpFrame = (int)(5.5 * fps);
    Played calm = Play(fps, jump, 0, 0, jump ? jumpFrame : 0);
    ASSERT_GT(calm.landing, 0) << "no landing without a stall";
    const float floorY = jump ? kLedgeY : kGroundY;

    // Stalls from a little under the frame cap to far beyond it, in each of
    // the last frames of the fall: a stall a few frames early moves where
    // the fall's later frames end relative to the floor.
    for (int stallMs : {14, 22, 30, 100})
        for (int before = 1; before <= 6; before++) {
            int stallFrame = calm.landing - before;
            Played run = Play(fps, jump, stallFrame, stallMs, jump ? jumpFrame : 0);
            SCOPED_TRACE(testing::Message() << fps << " fps, " << stallMs << " ms stall at frame " << stallFrame);
            ASSERT_GT(run.landing, 0);
            for (size_t i = 0; i < run.lines.size(); i++)
                for (const char* p : {"p1", "p2"})
                    ASSERT_LE(Num(run.lines[i], "posY", p) + 26.0, kGroundY + 8.0) << p << " under the ground at frame " << i;
            const std::string& last = run.lines.back();
            EXPECT_EQ(Field(last, "onGround", "p1"), 1);
            EXPECT_EQ(Field(last, "onGround", "p2"), 1);
            double feet = Num(last, "posY", "p1") + 26.0;
            EXPECT_LE(feet, floorY);
            EXPECT_GT(feet, floorY - 8.0) << "player 1 did not come to rest on the floor at y " << floorY;
            if (jump) {
                EXPECT_GE(Num(last, "posX", "p1"), kLedgeLeft);
                EXPECT_LT(Num(last, "posX", "p1"), kLedgeRight);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EveryRate, ArenaLanding,
                         testing::Values(LandingCase{30, false}, LandingCase{40, false}, LandingCase{50, false},
                                         LandingCase{60, false}, LandingCase{30, true}, LandingCase{40, true},
                                         LandingCase{50, true}, LandingCase{60, true}),
                         [](const testing::TestParamInfo<LandingCase>& info) {
                             return std::string(info.param.jump ? "onto_a_ledge" : "from_the_start") + "_at_" +
                                    std::to_string(info.param.fps) + "fps";
                         });

}  // namespace
