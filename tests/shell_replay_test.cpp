// Whole roads through the game, run by the replay runner on the real media.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tools/replay/replay.h"

namespace {

using replay::Field;
using replay::Lines;

class ShellReplay : public replay::MediaFixture {
protected:
    // The scenes in the order the run visited them, repeats folded.
    static std::vector<int> Scenes(const std::vector<std::string>& lines) {
        std::vector<int> scenes;
        for (const std::string& l : lines) {
            int s = (int)Field(l, "sceneState");
            if (scenes.empty() || scenes.back() != s) scenes.push_back(s);
        }
        return scenes;
    }
};

TEST_F(ShellReplay, TitleToSelectToBattleAgainstTheComputer) {
    const char* script =
        "frame 5 tap DOWN 2\n"     // story -> against the computer
        "frame 10 tap SPACE 2\n"   // to the select screen
        "frame 15 tap D 2\n"       // player 1: hero -> wizard
        "frame 20 tap 2 2\n"       // player 1 confirms
        "frame 25 tap PERIOD 2\n"  // player 2 (the computer's cursor) confirms
        "end 40\n";
    ReplayResult r = RunReplayScript(script);
    ASSERT_TRUE(r.scriptOk) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(Scenes(lines), (std::vector<int>{SCENE_TITLE, SCENE_SELECT, SCENE_BATTLE}));
    // Both confirmed by frame 25; the battle starts in the frame after.
    EXPECT_EQ(Field(lines[25], "sceneState"), SCENE_SELECT);
    EXPECT_EQ(Field(lines[26], "sceneState"), SCENE_BATTLE);
    const std::string& last = lines.back();
    EXPECT_EQ(Field(last, "gameMode"), MODE_VS_COMPUTER);
    EXPECT_EQ(Field(last, "character", "p1"), CHAR_WIZARD);
    EXPECT_EQ(Field(last, "character", "p2"), CHAR_WIZARD);
    // Against the computer no key drives player 2.
    EXPECT_EQ(Field(last, "keyLeft", "p2"), 0);
}

TEST_F(ShellReplay, TwoPlayersGoBackToTheTitleAndStartWithSpace) {
    const char* script =
        "frame 5 tap UP 2\n"       // story -> two players
        "frame 10 tap SPACE 2\n"
        "frame 15 tap COMMA 1\n"   // player 2 unconfirmed: back to the title
        "frame 20 tap SPACE 2\n"   // and in again
        "frame 25 tap LEFT 2\n"    // player 2: wizard -> hero
        "frame 30 tap SPACE 2\n"   // start at once, unconfirmed
        "end 40\n";
    ReplayResult r = RunReplayScript(script);
    ASSERT_TRUE(r.scriptOk) << r.error;
    std::vector<std::string> lines = Lines(r.output);
    EXPECT_EQ(Scenes(lines), (std::vector<int>{SCENE_TITLE, SCENE_SELECT, SCENE_TITLE,
                                               SCENE_SELECT, SCENE_BATTLE}));
    EXPECT_EQ(Field(lines[15], "sceneState"), SCENE_TITLE);
    EXPECT_EQ(Field(lines[30], "sceneState"), SCENE_BATTLE);
    EXPECT_EQ(Field(lines.back(), "gameMode"), MODE_TWO_PLAYERS);
    EXPECT_EQ(Field(lines.back(), "character", "p1"), CHAR_HERO);
    EXPECT_EQ(Field(lines.back(), "character", "p2"), CHAR_HERO);
}

TEST_F(ShellReplay, NewStoryFadesThroughOneFramePerPage) {
    const char* script =
        "frame 5 tap SPACE 2\n"    // story is the first row
        "frame 10 tap 2 2\n"       // player 1 confirms: the story starts next frame
        "end 20\n";
    ReplayResult r = RunReplayScript(script);
    ASSERT_TRUE(r.scriptOk) << r.error;
    std::vector<std::string> lines = Lines(r.output);
    int storyStart = -1;
    for (int i = 0; i < (int)lines.size(); i++)
        if (Field(lines[i], "sceneState") == SCENE_STORY) {
            storyStart = i;
            break;
        }
    ASSERT_EQ(storyStart, 11);
    // The frame that switched presents once; each of the next three fades a page.
    for (int k = 0; k < 3; k++) {
        const std::string& l = lines[storyStart + 1 + k];
        EXPECT_EQ(Field(l, "presents") - Field(lines[storyStart + k], "presents"), 257) << k;
        EXPECT_EQ(Field(l, "storyPage"), k + 1);
    }
    EXPECT_EQ(Field(lines.back(), "storyPage"), 3);
    EXPECT_EQ(Field(lines.back(), "storyChapter"), 1);
}

// A driver for the whole campaign: Space taps through the pages and menus,
// and each story battle is won on its first frame by knocking player 2 out.
struct CampaignLog {
    std::vector<int> opponents;   // player 2's character in each story battle
    int frames = 0;
    bool done = false;
};
CampaignLog campaign;
bool wasInBattle = false;

void DriveCampaign(int frame, const std::string&) {
    campaign.frames = frame;
    headless::SetKey(KEY_SPACE, false);
    if (sceneState == SCENE_BATTLE) {
        if (!wasInBattle) campaign.opponents.push_back(player2.character);
        wasInBattle = true;
        player2.hp = 0;
        return;
    }
    wasInBattle = false;
    if (sceneState == SCENE_TITLE && storyActive == 0 && !campaign.opponents.empty()) {
        campaign.done = true;
        headless::SetWindowClosed(true);
        return;
    }
    if (sceneState == SCENE_TITLE || sceneState == SCENE_SELECT || sceneState == SCENE_STORY)
        headless::SetKey(KEY_SPACE, frame % 2 == 0);
}

TEST_F(ShellReplay, WholeStoryWonComesBackToTheTitle) {
    campaign = CampaignLog{};
    wasInBattle = false;
    ReplayOptions options;
    options.maxFrames = 5000;
    options.onFrame = DriveCampaign;
    ReplayResult first = RunReplayScript("", options);
    ASSERT_TRUE(first.scriptOk) << first.error;
    EXPECT_TRUE(campaign.done) << "stopped after " << campaign.frames << " frames";
    EXPECT_EQ(campaign.opponents,
              (std::vector<int>{CHAR_WIZARD, CHAR_GOLEM, CHAR_HERO, CHAR_BOSS}));
    EXPECT_EQ(gameMode, MODE_VS_COMPUTER);
    EXPECT_EQ(player2.character, CHAR_WIZARD);
    EXPECT_EQ(endingTunePlayed, 1);

    // The same drive gives the same run, byte for byte.
    campaign = CampaignLog{};
    wasInBattle = false;
    ReplayResult second = RunReplayScript("", options);
    EXPECT_EQ(second.output, first.output);
}

// Loses the first story battle, continues, and checks the way back in.
struct LossLog {
    int battles = 0;
    int continueFrames = 0;
    int reentryPage = -1, reentrySubPage = -99;
    int secondOpponent = -1;
};
LossLog loss;
int lastScene = -1;

void DriveLossAndContinue(int frame, const std::string&) {
    headless::SetKey(KEY_SPACE, false);
    if (sceneState == SCENE_BATTLE) {
        if (lastScene != SCENE_BATTLE) {
            loss.battles++;
            if (loss.battles == 2) {
                loss.secondOpponent = player2.character;
                headless::SetWindowClosed(true);
            }
        }
        player1.hp = 0;   // player 1 goes out at once
    } else if (sceneState == SCENE_CONTINUE) {
        loss.continueFrames++;
        headless::SetKey(KEY_SPACE, frame % 2 == 0);
    } else if (sceneState == SCENE_STORY && lastScene != SCENE_STORY && loss.battles == 1) {
        // The first frame of the story after the continue choice: no key yet.
        loss.reentryPage = storyPage;
        loss.reentrySubPage = storySubPage;
    } else {
        headless::SetKey(KEY_SPACE, frame % 2 == 0);
    }
    lastScene = sceneState;
}

TEST_F(ShellReplay, LostStoryBattleContinuesIntoTheSameChapter) {
    loss = LossLog{};
    lastScene = -1;
    ReplayOptions options;
    options.maxFrames = 3000;
    options.onFrame = DriveLossAndContinue;
    ReplayResult r = RunReplayScript("", options);
    ASSERT_TRUE(r.scriptOk) << r.error;
    EXPECT_EQ(loss.battles, 2);
    EXPECT_GT(loss.continueFrames, 0);
    // Back at the chapter's end: the backdrop alone, then the intro again.
    EXPECT_EQ(loss.reentryPage, 7);
    EXPECT_EQ(loss.reentrySubPage, -1);
    EXPECT_EQ(loss.secondOpponent, CHAR_WIZARD);
    EXPECT_EQ(storyChapter, 1);
}

}  // namespace
