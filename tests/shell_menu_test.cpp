// The title and continue menus.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace {

// Drives the title and continue menus one frame at a time and checks the cursor's place, the
// recorded sounds and the game state they leave. Frame holds exactly the given keys for one scene
// call, and DrawOf then finds a picture by its handle. The scenes keep their state in globals
// between frames, so the order of Frame calls matters: a key held over two title frames moves the
// cursor once, and an empty frame releases it.
class ShellMenus : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        // Distinct handles let DrawOf and the sound checks tell these pictures and tunes apart
        // without loading any media.
        titleImage = 201;
        continueImage = 202;
        menuCursorImage = 203;
        openingMusic = 106;
        storyThemeFinale = 105;
    }
    // One frame of a scene with exactly these keys held.
    static void Frame(void (*scene)(), std::initializer_list<int> held = {}) {
        // Keys from the previous frame go up first, so a key left out of held counts as released.
        // Clearing the records afterwards limits Draws and Sounds to this one scene call.
        headless::ReleaseAllKeys();
        for (int key : held) headless::SetKey(key, true);
        headless::ClearRecords();
        scene();
    }
    // The result points into the recorded draws, so read it before the next Frame clears them. It
    // is nullptr when nothing was drawn with this handle.
    static const headless::DrawCall* DrawOf(int handle) {
        for (const headless::DrawCall& d : headless::Draws())
            if (d.handle == handle) return &d;
        return nullptr;
    }
};

TEST_F(ShellMenus, TitleCursorWalksTheRowsAndWraps) {
    struct Case {
        int mode, key, newMode, newRowY;
    } cases[] = {
        {MODE_STORY, KEY_DOWN, MODE_VS_COMPUTER, 415},
        {MODE_VS_COMPUTER, KEY_DOWN, MODE_TWO_PLAYERS, 455},
        {MODE_TWO_PLAYERS, KEY_DOWN, MODE_STORY, 380},      // bottom row to the top
        {MODE_STORY, KEY_UP, MODE_TWO_PLAYERS, 455},        // top row to the bottom
        {MODE_TWO_PLAYERS, KEY_UP, MODE_VS_COMPUTER, 415},
    };
    for (const Case& c : cases) {
        // Set directly, so each case starts from its own row and not from where the last one
        // ended.
        gameMode = c.mode;
        Frame(RunTitleScene);
        int before = DrawOf(203)->y;
        Frame(RunTitleScene, {c.key});
        EXPECT_EQ(gameMode, c.newMode);
        EXPECT_EQ(DrawOf(203)->y, before);   // the move shows from the next frame
        Frame(RunTitleScene, {c.key});       // held: no further step
        EXPECT_EQ(gameMode, c.newMode);
        // Letting the key go shows the new row and leaves the next case free to press again.
        Frame(RunTitleScene);
        EXPECT_EQ(DrawOf(203)->y, c.newRowY);
        EXPECT_EQ(DrawOf(203)->x, 200);
    }
}

TEST_F(ShellMenus, TitleFirstFrameStartsTheOpeningOnceAndResetsTheStory) {
    // Leftovers of a story under way, all different from the values expected after the first title
    // frame; the chapter goes back to 1, not 0.
    storyActive = 1;
    storyChapter = 4;
    storyPage = 26;
    storySubPage = -1;
    roundOver = 1;
    Frame(RunTitleScene);
    ASSERT_EQ(headless::Sounds().size(), 1u);
    EXPECT_EQ(headless::Sounds()[0].op, headless::SND_PLAY);
    EXPECT_EQ(headless::Sounds()[0].handle, 106);
    EXPECT_EQ(headless::Sounds()[0].type, 3);
    EXPECT_EQ(DrawOf(203)->y, 380);   // a run starts in the story mode
    EXPECT_EQ(DrawOf(201)->x, 320);
    EXPECT_EQ(storyActive, 0);
    EXPECT_EQ(storyChapter, 1);
    EXPECT_EQ(storyPage, 0);
    EXPECT_EQ(storySubPage, 0);
    EXPECT_EQ(roundOver, 0);
    Frame(RunTitleScene);
    EXPECT_TRUE(headless::Sounds().empty());
}

TEST_F(ShellMenus, TitleSpaceOpensTheSelectScreenWithTheLatchStillSet) {
    // The opening music starts in this frame. Its record is cleared before the Space frame, so the
    // sound check below sees only what that press caused.
    Frame(RunTitleScene);
    Frame(RunTitleScene, {KEY_SPACE});
    EXPECT_EQ(sceneState, SCENE_SELECT);
    EXPECT_EQ(confirmKeyLatch, 1);
    // The opening music plays on into the select screen.
    EXPECT_TRUE(headless::Sounds().empty() ||
                headless::Sounds().back().handle != 106);
    EXPECT_EQ(sceneMusicStarted, 1);
}

TEST_F(ShellMenus, ContinueMenuWrapsAndConfirms) {
    sceneState = SCENE_ROUND_RESULT;
    GoToContinueScene();
    Frame(RunContinueScene);
    EXPECT_EQ(DrawOf(203)->y, 235);
    EXPECT_EQ(DrawOf(203)->x, 160);
    EXPECT_TRUE(headless::Sounds().empty());   // the continue screen is silent
    Frame(RunContinueScene, {KEY_UP});         // continue row up to quit
    EXPECT_EQ(continueChoice, 1);
    Frame(RunContinueScene);
    EXPECT_EQ(DrawOf(203)->y, 305);
    Frame(RunContinueScene, {KEY_DOWN});       // quit row down to continue
    EXPECT_EQ(continueChoice, 0);
    // With two rows, Up and Down each swap the choice, wrapping where needed. This empty frame
    // separates the two Down presses.
    Frame(RunContinueScene);
    Frame(RunContinueScene, {KEY_DOWN});
    EXPECT_EQ(continueChoice, 1);
    Frame(RunContinueScene);
    Frame(RunContinueScene, {KEY_UP});
    EXPECT_EQ(continueChoice, 0);
}

TEST_F(ShellMenus, ContinueChoicesLeadToSelectOrTitle) {
    struct Case {
        int choice, scene;
    } cases[] = {{0, SCENE_SELECT}, {1, SCENE_TITLE}};
    for (const Case& c : cases) {
        sceneState = SCENE_ROUND_RESULT;
        GoToContinueScene();
        // Written after GoToContinueScene, so the case's choice holds whatever the entry into the
        // scene sets.
        continueChoice = c.choice;
        // Neither outcome is hidden by this start value: continuing switches to MODE_STORY, while
        // quitting leaves the mode as it was.
        gameMode = MODE_VS_COMPUTER;
        storyActive = 1;
        storyChapter = 3;
        storyPage = 13;
        roundOver = 1;
        Frame(RunContinueScene, {KEY_SPACE});
        EXPECT_EQ(sceneState, c.scene);
        EXPECT_EQ(confirmKeyLatch, 1);
        EXPECT_EQ(roundOver, 0);
        EXPECT_EQ(gameMode, c.choice == 0 ? MODE_STORY : MODE_VS_COMPUTER);
        // The chapter is kept for the way back into the story.
        EXPECT_EQ(storyChapter, 3);
        EXPECT_EQ(storyPage, 13);
        // No frame with Space released runs between the cases, so the latch is cleared by hand for
        // the next press.
        confirmKeyLatch = 0;
    }
}

}  // namespace
