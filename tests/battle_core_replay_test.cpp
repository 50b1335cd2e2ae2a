// Whole battles through the replay runner: the road in from the title, a
// fall onto a floor and a walk off a platform, on the real media.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tests/support/temp_media.h"
#include "tools/replay/replay.h"

namespace fs = std::filesystem;

namespace {

using replay::Lines;
using replay::Num;

// Two players from the title: Up wraps the story row round to two players,
// Space opens the select screen, both confirm at frame 20, and the battle
// starts in frame 21.
const char kToTwoPlayerBattle[] =
    "frame 5 tap UP 2\n"
    "frame 10 tap SPACE 2\n"
    "frame 20 tap 2\n"
    "frame 20 tap PERIOD\n";
const int kFirstBattleFrame = 21;

class BattleReplay : public replay::MediaFixture {
protected:
    fs::path stageDir;

    void TearDown() override {
        if (!stageDir.empty()) fs::remove_all(stageDir);
        replay::MediaFixture::TearDown();
    }

    // A copy of the real media folder (as links) with a stage file of our own.
    std::string WithStage(const std::string& stage) {
        stageDir = tempmedia::LinkRealMedia("replay");
        EXPECT_FALSE(stageDir.empty()) << "no temporary media folder";
        if (stageDir.empty()) return "";
        EXPECT_TRUE(tempmedia::ReplaceLink(stageDir / "media" / "firstmap.txt", stage));
        return stageDir.string();
    }

    static std::vector<std::string> Run(const std::string& script, const std::string& base = "") {
        ReplayOptions options;
        options.baseDir = base;
        ReplayResult r = RunReplayScript(script, options);
        EXPECT_TRUE(r.scriptOk) << r.error;
        EXPECT_EQ(r.exitCode, 0);
        return Lines(r.output);
    }
};

TEST_F(BattleReplay, FromTheTitleBothFightersDropFromTheirStartPointsAndLand) {
    std::vector<std::string> lines = Run(std::string(kToTwoPlayerBattle) + "end 200\n");
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(Num(lines[kFirstBattleFrame - 1], "sceneState"), SCENE_SELECT);
    const std::string& first = lines[kFirstBattleFrame];
    EXPECT_EQ(Num(first, "sceneState"), SCENE_BATTLE);
    EXPECT_EQ(Num(first, "gameMode"), MODE_TWO_PLAYERS);
    // The stage reset's start points, before the first battle frame moves anyone.
    EXPECT_EQ(Num(first, "posX", "p1"), 200);
    EXPECT_EQ(Num(first, "posY", "p1"), 40);
    EXPECT_EQ(Num(first, "posX", "p2"), 400);
    EXPECT_EQ(Num(first, "posY", "p2"), 40);
    EXPECT_EQ(Num(first, "keyLeft", "p2"), 203);
    EXPECT_EQ(Num(first, "active", "shot2"), 0);

    // They fall straight down, never faster than the cap, and come to rest.
    for (int i = kFirstBattleFrame; i < 200; i++) {
        for (const char* p : {"p1", "p2"}) {
            EXPECT_LE(Num(lines[i], "velY", p), 400) << i;
            EXPECT_EQ(Num(lines[i], "velX", p), 0) << i;
        }
        EXPECT_EQ(Num(lines[i], "posX", "p1"), 200) << i;
    }
    const std::string& last = lines.back();
    for (const char* p : {"p1", "p2"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Num(last, "onGround", p), 1);
        EXPECT_EQ(Num(last, "velY", p), 0);
        EXPECT_EQ(Num(last, "posY", p), Num(lines[180], "posY", p));
        EXPECT_GT(Num(last, "posY", p), 100);
    }
    EXPECT_EQ(Num(last, "facingLeft", "p1"), 0);
    EXPECT_EQ(Num(last, "facingLeft", "p2"), 1);
    EXPECT_EQ(Num(last, "sceneState"), SCENE_BATTLE);
}

TEST_F(BattleReplay, AFallLandsWithinAFootRadiusAboveTheFloor) {
    std::string base = WithStage("0,300,640,300\r\n");
    std::vector<std::string> lines = Run(std::string(kToTwoPlayerBattle) + "end 150\n", base);
    int landed = -1;
    for (int i = kFirstBattleFrame; i < (int)lines.size(); i++)
        if (Num(lines[i], "onGround", "p1") == 1) {
            landed = i;
            break;
        }
    ASSERT_GT(landed, kFirstBattleFrame);
    EXPECT_GT(Num(lines[landed - 1], "velY", "p1"), 0);
    EXPECT_EQ(Num(lines[landed], "velY", "p1"), 0);
    double feet = Num(lines[landed], "posY", "p1") + 26;
    EXPECT_LE(feet, 300);
    EXPECT_GT(feet, 292);
    // And stays there.
    EXPECT_EQ(Num(lines.back(), "posY", "p1"), Num(lines[landed], "posY", "p1"));
    EXPECT_EQ(Num(lines.back(), "onGround", "p1"), 1);
}

TEST_F(BattleReplay, WalkingOffAPlatformKeepsTheWalkSpeedThroughTheFall) {
    // Player 1 lands on the platform, walks right off its end and drops to
    // the floor; D is let go in mid-air, which changes nothing up there.
    std::string base = WithStage("100,200,300,200\r\n0,420,640,420\r\n");
    std::string script = std::string(kToTwoPlayerBattle) +
                         "frame 120 down D\n"
                         "end 260\n";
    std::vector<std::string> lines = Run(script, base);
    ASSERT_EQ(lines.size(), 260u);
    ASSERT_EQ(Num(lines[119], "onGround", "p1"), 1);
    EXPECT_LT(Num(lines[119], "posY", "p1"), 200);

    int leftPlatform = -1;
    for (int i = 120; i < 260; i++)
        if (Num(lines[i], "onGround", "p1") == 0) {
            leftPlatform = i;
            break;
        }
    ASSERT_GT(leftPlatform, 120);
    // Both foot circles are past the platform's end (x 300).
    EXPECT_GE(Num(lines[leftPlatform], "posX", "p1") - 8, 300);
    EXPECT_LT(Num(lines[leftPlatform - 1], "posX", "p1") - 8, 300 + 120 * 0.03);

    // Let go of D two frames into the fall.
    int release = leftPlatform + 2;
    std::string script2 = std::string(kToTwoPlayerBattle) + "frame 120 down D\nframe " +
                          std::to_string(release) + " up D\nend 260\n";
    lines = Run(script2, base);
    int floorAgain = -1;
    for (int i = leftPlatform; i < 260; i++) {
        if (Num(lines[i], "onGround", "p1") == 1) {
            floorAgain = i;
            break;
        }
        EXPECT_EQ(Num(lines[i], "velX", "p1"), 120) << i;
    }
    ASSERT_GT(floorAgain, release);
    EXPECT_GT(Num(lines[floorAgain], "posY", "p1") + 26, 412);
    // Back on a floor with no key held: standing still.
    EXPECT_EQ(Num(lines[floorAgain], "velX", "p1"), 0);
    EXPECT_EQ(Num(lines.back(), "posX", "p1"), Num(lines[floorAgain], "posX", "p1"));
}

}  // namespace
