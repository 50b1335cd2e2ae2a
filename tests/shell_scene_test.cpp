// Scene dispatch and the scene switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace {

// Each test begins with a reset platform recorder and reset game globals, calls a GoTo switch or
// RunSceneHandlers, then reads back the recorded sounds, draws and globals. The handles given here
// exist only as labels in those records.
class ShellScenes : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        // Distinct fake handles, so every stop can be told apart.
        battleMusic = 101;
        bossBattleMusic = 102;
        storyThemeOpening = 103;
        storyThemeChapter3 = 104;
        storyThemeFinale = 105;
        openingMusic = 106;
        endingTune = 107;
        titleImage = 201;
        continueImage = 202;
        selectBackdrops[0] = 210;
        selectBackdrops[1] = 211;
        selectBackdrops[2] = 212;
    }
};

// Gives the stopped handles in call order, counted since the last ClearRecords. A handle stopped
// twice appears twice.
std::vector<int> Stopped() {
    std::vector<int> handles;
    for (const headless::SoundCall& s : headless::Sounds())
        if (s.op == headless::SND_STOP) handles.push_back(s.handle);
    return handles;
}

// Before each switch the globals get values the switch would have to overwrite, so a missing write
// and an unwanted one both show.
TEST_F(ShellScenes, EachSwitchSetsItsSceneAndStopsItsMusic) {
    // The battle and story tracks, which all four switches stop. Only the story switch adds the
    // opening music, 106. No list holds the ending tune, 107, so stopping it fails the test.
    const std::vector<int> five = {101, 102, 103, 104, 105};
    struct Case {
        void (*go)();
        int scene;
        std::vector<int> stops;
    } cases[] = {
        {GoToTitleScene, SCENE_TITLE, five},
        {GoToSelectScene, SCENE_SELECT, five},
        {GoToStoryScene, SCENE_STORY, {101, 102, 103, 104, 105, 106}},
        {GoToContinueScene, SCENE_CONTINUE, five},
    };
    for (const Case& c : cases) {
        headless::ClearRecords();
        // The start must be a scene other than the target, because a switch to the current scene
        // does nothing.
        sceneState = SCENE_BATTLE;
        sceneMusicStarted = 1;
        continueChoice = 1;
        storySubPage = 3;
        gameMode = MODE_TWO_PLAYERS;
        storyActive = 0;
        c.go();
        EXPECT_EQ(sceneState, c.scene);
        std::vector<int> stops = Stopped();
        // Sorting leaves the order of the stops free, while an extra, missing or repeated stop
        // still makes the lists differ.
        std::sort(stops.begin(), stops.end());
        EXPECT_EQ(stops, c.stops) << "scene " << c.scene;
        // The select screen keeps the flag so the opening music plays on.
        EXPECT_EQ(sceneMusicStarted, c.scene == SCENE_SELECT ? 1 : 0) << "scene " << c.scene;
        EXPECT_EQ(continueChoice, c.scene == SCENE_CONTINUE ? 0 : 1);
        bool story = c.scene == SCENE_STORY;
        // The story switch sets -1, the state before the first intro sub-page. The other switches
        // must leave the 3 alone.
        EXPECT_EQ(storySubPage, story ? -1 : 3);
        EXPECT_EQ(gameMode, story ? MODE_STORY : MODE_TWO_PLAYERS);
        EXPECT_EQ(storyActive, story ? 1 : 0);
    }
}

// Counterpart of the test above: with the target already current, even the values a real switch
// would reset have to survive, and no sound call may be made.
TEST_F(ShellScenes, SwitchToTheCurrentSceneChangesNothing) {
    struct Case {
        void (*go)();
        int scene;
    } cases[] = {
        {GoToTitleScene, SCENE_TITLE},
        {GoToSelectScene, SCENE_SELECT},
        {GoToStoryScene, SCENE_STORY},
        {GoToContinueScene, SCENE_CONTINUE},
    };
    for (const Case& c : cases) {
        headless::ClearRecords();
        sceneState = c.scene;
        sceneMusicStarted = 1;
        continueChoice = 1;
        storySubPage = 3;
        gameMode = MODE_VS_COMPUTER;
        storyActive = 0;
        c.go();
        EXPECT_EQ(sceneState, c.scene);
        EXPECT_TRUE(headless::Sounds().empty()) << "scene " << c.scene;
        EXPECT_EQ(sceneMusicStarted, 1);
        EXPECT_EQ(continueChoice, 1);
        EXPECT_EQ(storySubPage, 3);
        EXPECT_EQ(gameMode, MODE_VS_COMPUTER);
        EXPECT_EQ(storyActive, 0);
    }
}

// Only the first draw is compared, since it shows which scene ran. The select row expects 211, the
// second backdrop, so it also shows that gameMode picks the picture. Scene numbers 4, 7 and -1
// must neither draw nor make a sound.
TEST_F(ShellScenes, DispatchRunsTheSceneOfTheTable) {
    struct Case {
        int scene;
        int mode;
        int firstHandle;   // 0: nothing drawn at all
    } cases[] = {
        {SCENE_TITLE, MODE_STORY, 201},
        {SCENE_SELECT, MODE_TWO_PLAYERS, 211},
        {SCENE_CONTINUE, MODE_STORY, 202},
        {4, MODE_STORY, 0},
        {7, MODE_STORY, 0},
        {-1, MODE_STORY, 0},
    };
    for (const Case& c : cases) {
        headless::ClearRecords();
        sceneState = c.scene;
        gameMode = c.mode;
        RunSceneHandlers();
        const std::vector<headless::DrawCall>& draws = headless::Draws();
        if (c.firstHandle == 0) {
            EXPECT_TRUE(draws.empty()) << "scene " << c.scene;
            EXPECT_TRUE(headless::Sounds().empty()) << "scene " << c.scene;
        } else {
            // Has to be an ASSERT, because draws[0] on an empty list would read out of bounds.
            ASSERT_FALSE(draws.empty()) << "scene " << c.scene;
            EXPECT_EQ(draws[0].handle, c.firstHandle) << "scene " << c.scene;
        }
    }
}

// The round result runs the battle drawing first and puts its text on top, so the first backdrop
// must come before the first text. For the plain battle only the backdrop is required.
TEST_F(ShellScenes, RoundResultDrawsTheBattleThenTheOverlay) {
    battleBackdrops[0] = 220;
    battleBackdrops[1] = 221;
    struct Case {
        int scene;
        bool overlay;
    } cases[] = {{SCENE_BATTLE, false}, {SCENE_ROUND_RESULT, true}};
    for (const Case& c : cases) {
        headless::ClearRecords();
        sceneState = c.scene;
        gameMode = MODE_TWO_PLAYERS;
        roundOver = 1;
        player1.hp = 50;
        player2.hp = 0;
        RunSceneHandlers();
        const std::vector<headless::DrawCall>& draws = headless::Draws();
        // The list size serves as the not-found value, and it also keeps the loop storing only the
        // first match of each kind.
        size_t backdrop = draws.size(), text = draws.size();
        for (size_t i = 0; i < draws.size(); i++) {
            // Either battle backdrop will do, as the test does not fix which of the two is chosen.
            if (backdrop == draws.size() && (draws[i].handle == 220 || draws[i].handle == 221))
                backdrop = i;
            if (text == draws.size() && draws[i].op == headless::OP_TEXT) text = i;
        }
        ASSERT_LT(backdrop, draws.size()) << "scene " << c.scene;
        if (c.overlay) {
            ASSERT_LT(text, draws.size());
            EXPECT_LT(backdrop, text);
        }
    }
}

}  // namespace
