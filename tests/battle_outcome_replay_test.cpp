// Whole battles through the replay runner: the real game from the title to
// a knock-out and on to the character select. Against the computer player 1
// stands still and the computer does the fighting; between two players both
// are steered from the game state frame by frame.
#include <gtest/gtest.h>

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
const int kMaxFrames = 60 * 240;   // four virtual minutes
const std::string kP1Wins = "1P\x81\x40Win\x81\x49\x81\x49";
const std::string kP2Wins = "2P\x81\x40Win\x81\x49\x81\x49";

// Title menu into the select screen: Down once for the battle against the
// computer, twice for two players; player 1 confirms the hero and Space
// starts the battle.
std::string Script(int downs) {
    std::ostringstream s;
    for (int i = 0; i < downs; i++) s << "frame " << 10 + 10 * i << " tap DOWN 2\n";
    s << "frame 40 tap SPACE 2\n"
         "frame 60 tap 2 2\n"
         "frame 70 tap SPACE 2\n"
         "end " << kMaxFrames << "\n";
    return s.str();
}

using replay::Field;
using replay::Lines;

// Stand beside the other fighter on its side towards the screen centre, so
// that the knock-backs push it back into the arena rather than pin it at a
// wall, and swing in short bursts with long pauses so that the other side
// gets its turns too.
void Steer(const Fighter& self, const Fighter& other, int frame, int left, int right,
           int attack) {
    float target = other.posX + (other.posX > 320 ? 45 : -45);
    if (target < 40) target = 40;
    if (target > 590) target = 590;
    headless::SetKey(left, target < self.posX - 8);
    headless::SetKey(right, target > self.posX + 8);
    float gap = other.posX - self.posX;
    bool close = gap > -90 && gap < 90;
    headless::SetKey(attack, close && frame % 200 < 40 && frame % 8 < 4);
}

struct BattleRun {
    ReplayResult result;
    int knockOutFrame = -1;    // first frame that ended in the round result
    int selectFrame = -1;      // first frame back on the character select after it
    int charactersBefore[2] = {-1, -1};
    int charactersAfter[2] = {-1, -1};
    std::string winnerText;    // the last text the result overlay drew
    int winSoundPlays = 0;
};

// Plays a battle in the given mode; after the knock-out and the return to
// the select screen, taps player 1's right key once and closes the window.
BattleRun PlayBattle(int downs, bool steerPlayer1, bool steerPlayer2) {
    BattleRun run;
    ReplayOptions options;
    options.baseDir = kBuild;
    options.calendarBase = 1700000000;
    options.onFrame = [&](int frame, const std::string&) {
        if (sceneState == SCENE_BATTLE) {
            if (steerPlayer1) Steer(player1, player2, frame, 30, 32, 3);
            if (steerPlayer2) Steer(player2, player1, frame + 100, 203, 205, 52);
        }
        for (const auto& s : headless::Sounds())
            if (s.op == headless::SND_PLAY && s.handle == winSound) run.winSoundPlays++;
        if (sceneState == SCENE_ROUND_RESULT) {
            for (const auto& d : headless::Draws())
                if (d.op == headless::OP_TEXT && d.y == 160) run.winnerText = d.text;
        }
        if (sceneState == SCENE_ROUND_RESULT && run.knockOutFrame < 0) {
            run.knockOutFrame = frame;
            headless::ReleaseAllKeys();
        }
        if (sceneState == SCENE_SELECT && run.knockOutFrame >= 0) {
            if (run.selectFrame < 0) {
                run.selectFrame = frame;
                run.charactersBefore[0] = player1.character;
                run.charactersBefore[1] = player2.character;
                headless::SetKey(32, true);   // D: player 1's right key
            } else if (frame == run.selectFrame + 3) {
                headless::SetKey(32, false);
            } else if (frame == run.selectFrame + 6) {
                run.charactersAfter[0] = player1.character;
                run.charactersAfter[1] = player2.character;
                headless::SetWindowClosed(true);
            }
        }
    };
    run.result = RunReplayScript(Script(downs), options);
    return run;
}

class OutcomeReplay : public replay::MediaFixture {};

TEST_F(OutcomeReplay, BattleAgainstTheComputerToAKnockOut) {
    // Player 1 stands still: the computer alone decides how the round goes.
    BattleRun run = PlayBattle(1, false, false);
    ASSERT_TRUE(run.result.scriptOk) << run.result.error;
    EXPECT_EQ(run.result.exitCode, 0);
    ASSERT_GE(run.knockOutFrame, 0) << "no knock-out in " << kMaxFrames << " frames";
    ASSERT_GE(run.selectFrame, 0);

    std::vector<std::string> lines = Lines(run.result.output);
    ASSERT_GT((int)lines.size(), run.selectFrame);
    const std::string& out = lines[run.knockOutFrame];
    long long hp1 = Field(out, "hp", "p1"), hp2 = Field(out, "hp", "p2");
    EXPECT_TRUE(hp1 == 0 || hp2 == 0) << out.substr(0, 400);
    EXPECT_EQ(Field(out, "roundOver"), 1);
    EXPECT_EQ(run.winnerText, hp1 == 0 ? kP2Wins : kP1Wins);
    EXPECT_EQ(run.winSoundPlays, 1);

    // The computer really played: it moved and pressed its keys.
    bool moved = false, pressed = false;
    long long firstX = -1;
    for (int f = 80; f < run.knockOutFrame; f++) {
        if (Field(lines[f], "sceneState") != SCENE_BATTLE) continue;
        long long x = Field(lines[f], "posX", "p2");
        if (firstX < 0) firstX = x;
        moved = moved || x != firstX;
        pressed = pressed || Field(lines[f], "aiAttack", "p2") == 1 || Field(lines[f], "aiShoot", "p2") == 1;
        EXPECT_EQ(Field(lines[f], "aiJump", "p2"), 0);
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(pressed);

    // About three seconds of result (180 frames at 60 fps), then the select.
    long long koClock = Field(lines[run.knockOutFrame], "clock");
    long long selectClock = Field(lines[run.selectFrame], "clock");
    EXPECT_GT(selectClock - koClock, 3000);
    EXPECT_LE(selectClock - koClock, 3000 + 40);
    EXPECT_EQ(Field(lines[run.selectFrame], "gameMode"), MODE_VS_COMPUTER);

    // Player 2 now answers to player 1's keys: one press of D moves both.
    const std::string& sel = lines[run.selectFrame];
    EXPECT_EQ(Field(sel, "keyLeft", "p2"), 30);
    EXPECT_EQ(Field(sel, "keyAttack", "p2"), 3);
    EXPECT_NE(run.charactersAfter[0], run.charactersBefore[0]);
    EXPECT_NE(run.charactersAfter[1], run.charactersBefore[1]);

    // Same script, same steering: the same battle to the byte.
    headless::Reset();
    ResetGameState();
    BattleRun again = PlayBattle(1, false, false);
    EXPECT_EQ(again.knockOutFrame, run.knockOutFrame);
    EXPECT_TRUE(again.result.output == run.result.output) << "the two runs differ";
}

TEST_F(OutcomeReplay, TwoPlayerBattleToAKnockOutThenTheSelect) {
    BattleRun run = PlayBattle(2, true, true);
    ASSERT_TRUE(run.result.scriptOk) << run.result.error;
    ASSERT_GE(run.knockOutFrame, 0) << "no knock-out in " << kMaxFrames << " frames";
    ASSERT_GE(run.selectFrame, 0);
    std::vector<std::string> lines = Lines(run.result.output);
    const std::string& out = lines[run.knockOutFrame];
    EXPECT_EQ(run.winnerText, Field(out, "hp", "p1") == 0 ? kP2Wins : kP1Wins);
    EXPECT_EQ(run.winSoundPlays, 1);
    const std::string& sel = lines[run.selectFrame];
    EXPECT_EQ(Field(sel, "gameMode"), MODE_TWO_PLAYERS);
    // A round between two players leaves player 2's own keys.
    EXPECT_EQ(Field(sel, "keyLeft", "p2"), 203);
    EXPECT_EQ(run.charactersAfter[1], run.charactersBefore[1]);
    EXPECT_NE(run.charactersAfter[0], run.charactersBefore[0]);
}

}  // namespace
