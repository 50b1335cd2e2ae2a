// The story pages, intros, fades and chapter music.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "tests/support/records.h"

namespace {

// Fake handles: page p is 1000 + p, so every draw tells which picture it is.
const int kBackdrop = 500;
// The bases lie 10 apart and the longest intro has 5 pages, so the ranges cannot overlap: 600 to
// 603, 610 to 612 and 620 to 624.
const int kWizardIntro = 600, kGolemIntro = 610, kHeroIntro = 620;
const int kWizardPortrait = 700, kGolemPortrait = 701, kHeroPortrait = 702, kBossPortrait = 703;
const int kOpening = 103, kChapter3 = 104, kFinale = 105, kOpeningMusic = 106, kEnding = 107;

// Tests enter a chapter at a chosen page with Enter, then step RunStoryScene with Frame or Press.
// The recorded draws show pages, portraits and fades by their handles, and the globals show when
// the story hands over to the battle or the title.
class ShellStory : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        // Page 26 has no picture. Chapter 4 reaches it after its last page, and there only the
        // backdrop and the portrait are drawn.
        for (int p = 0; p < 39; p++) storyPages[p] = p == 26 ? 0 : 1000 + p;
        chapterBackdrop = kBackdrop;
        for (int i = 0; i < 4; i++) wizardIntroPages[i] = kWizardIntro + i;
        for (int i = 0; i < 3; i++) golemIntroPages[i] = kGolemIntro + i;
        for (int i = 0; i < 5; i++) heroIntroPages[i] = kHeroIntro + i;
        wizardPortrait = kWizardPortrait;
        golemPortrait = kGolemPortrait;
        heroPortrait = kHeroPortrait;
        bossPortrait = kBossPortrait;
        storyThemeOpening = kOpening;
        storyThemeChapter3 = kChapter3;
        storyThemeFinale = kFinale;
        openingMusic = kOpeningMusic;
        endingTune = kEnding;
    }

    // Into the story the way the select screen or the round result leads there.
    static void Enter(int chapter, int page) {
        storyChapter = chapter;
        storyPage = page;
        // Any scene other than the story would do; from the story itself the switch would do
        // nothing. The switch also sets storySubPage to -1 and gameMode to MODE_STORY.
        sceneState = SCENE_SELECT;
        GoToStoryScene();
    }
    // One call can cover a whole fade, because RunStoryScene runs all 256 steps of it before
    // returning.
    static void Frame(bool space = false) {
        headless::SetKey(KEY_SPACE, space);
        headless::ClearRecords();
        RunStoryScene();
    }
    // A press of Space in one frame, released in the next.
    static void Press() {
        // The second call clears the records, so after Press only the frame with Space released
        // can be inspected.
        Frame(true);
        Frame(false);
    }

    // The pictures drawn this frame, in order.
    static std::vector<int> Pictures() {
        std::vector<int> handles;
        // Tint changes, presents and other kinds of draw are left out, so a list can be compared
        // with the expected pictures alone.
        for (const headless::DrawCall& d : headless::Draws())
            if (d.op == headless::OP_IMAGE_ROTATED) handles.push_back(d.handle);
        return handles;
    }
    // Returns the first such draw, or null if there was none. In a frame with a fade this may be a
    // dark step and not the final picture.
    static const headless::DrawCall* DrawOf(int handle) {
        for (const headless::DrawCall& d : headless::Draws())
            if (d.handle == handle && d.op == headless::OP_IMAGE_ROTATED) return &d;
        return nullptr;
    }
    static int Plays(int handle) { return records::PlaysOf(handle); }
    static int PlaysAny() {
        int n = 0;
        for (const headless::SoundCall& s : headless::Sounds())
            if (s.op == headless::SND_PLAY) n++;
        return n;
    }
    // Story frames present by themselves only while fading, so 256 means one fade and 0 a still
    // page.
    static int Presents() {
        int n = 0;
        for (const headless::DrawCall& d : headless::Draws())
            if (d.op == headless::OP_PRESENT) n++;
        return n;
    }

    // The 256 tinted steps of one faded page, starting at draw index `from`;
    // returns the index after them.
    static size_t ExpectFade(int page, size_t from) {
        const std::vector<headless::DrawCall>& d = headless::Draws();
        for (int i = 0; i < 256; i++) {
            // Rises from 0 to 254 in steps of 2, then falls from 255. The last step, i = 255,
            // gives 255 - 2 * 127 = 1, so a fade ends at tint 1 and not at 0.
            int t = i < 128 ? 2 * i : 255 - 2 * (i - 128);
            // Each step leaves three records: the tint, the page and the present. Step 10
            // therefore begins at from + 30.
            size_t at = from + 3 * i;
            // All three records must exist before they are read, or a short fade would run past
            // the end of the list.
            if (at + 2 >= d.size()) {
                ADD_FAILURE() << "fade of page " << page << " cut short at step " << i;
                return d.size();
            }
            EXPECT_EQ(d[at].op, headless::OP_TINT);
            EXPECT_EQ(d[at].tintR, t);
            EXPECT_EQ(d[at].tintB, t);
            EXPECT_EQ(d[at + 1].handle, 1000 + page) << "step " << i;
            EXPECT_EQ(d[at + 1].tintG, t);
            EXPECT_EQ(d[at + 1].x, 320);
            EXPECT_EQ(d[at + 1].y, 240);
            EXPECT_EQ(d[at + 2].op, headless::OP_PRESENT);
            // Ends at the first failure, since one shifted record would otherwise fail hundreds of
            // checks.
            if (::testing::Test::HasFailure()) return d.size();
        }
        return from + 3 * 256;
    }
    // Gives the first record with this handle, or the list size if there is none. For a faded page
    // the fade starts one record earlier, at its tint.
    static size_t IndexOf(int handle) {
        const std::vector<headless::DrawCall>& d = headless::Draws();
        for (size_t i = 0; i < d.size(); i++)
            if (d[i].handle == handle) return i;
        return d.size();
    }
};

// The three opening pages fade without any key, one in each frame, and each fade moves the page on
// by itself. Page 3 then waits for Space.
TEST_F(ShellStory, NewStoryFadesThreePagesThenStopsAtPageThree) {
    Enter(1, 0);
    storySubPage = -1;
    for (int page = 0; page < 3; page++) {
        Frame();
        EXPECT_EQ(Presents(), 256) << "page " << page;
        ExpectFade(page, 0);
        EXPECT_EQ(storyPage, page + 1);
    }
    // The frame that faded page 2 ends on page 3 alone, at full brightness.
    std::vector<int> last = Pictures();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), 1003);
    // No backdrop in this frame, since the opening fades are shown without one.
    EXPECT_EQ(DrawOf(kBackdrop), nullptr);
    EXPECT_EQ(DrawOf(1003)->tintR, 255);
    // From then on the backdrop lies under it, and nothing fades or moves.
    for (int i = 0; i < 3; i++) {
        Frame();
        EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, 1003}));
        EXPECT_EQ(Presents(), 0);
    }
    EXPECT_EQ(storyPage, 3);
}

// The later frames run through the fades of pages 1 and 2 and on to the still page 3, so no page
// change may start the theme again.
TEST_F(ShellStory, OpeningThemeStartsInTheFirstFrameOnly) {
    Enter(1, 0);
    Frame();
    EXPECT_EQ(Plays(kOpening), 1);
    EXPECT_EQ(headless::Sounds().back().type, 3);
    for (int i = 0; i < 4; i++) {
        Frame();
        EXPECT_EQ(PlaysAny(), 0);
    }
}

// The fade of page 0 moves on to page 1, and Space, still down, then counts as a press and moves
// on to page 2, so page 1 never fades. In the next frame the same hold is latched: page 2 fades in
// full and leads to page 3. The ending does the same from 35 to 37.
TEST_F(ShellStory, SpaceHeldWhenAFadeEndsSkipsTheNextFade) {
    struct Case {
        int chapter, page, nextFaded;
    } cases[] = {{1, 0, 2}, {5, 35, 37}};
    for (const Case& c : cases) {
        SetUp();
        Enter(c.chapter, c.page);
        Frame(true);
        EXPECT_EQ(storyPage, c.page + 2);
        Frame(true);
        // Chapter 5 draws the backdrop before the fade and the opening does not, so the start is
        // searched for instead of fixed.
        ExpectFade(c.nextFaded, IndexOf(1000 + c.nextFaded) - 1);
        EXPECT_EQ(Presents(), 256);
        EXPECT_EQ(storyPage, c.nextFaded + 1);
    }
}

// Once its pages are done, a chapter shows its intro one sub-page per press, starting from -1.
// With four sub-pages the presses give 0, 1, 2 and 3, and the fifth sets 4, which equals the count
// and starts the battle.
TEST_F(ShellStory, IntroSubPagesWithPortraitThenTheBattle) {
    struct Case {
        int chapter, afterLastPage, intro, count, y, portrait, opponent;
    } cases[] = {
        // The opening chapter's intro sits 5 px higher.
        {1, 7, kWizardIntro, 4, 235, kWizardPortrait, CHAR_WIZARD},
        {2, 10, kGolemIntro, 3, 240, kGolemPortrait, CHAR_GOLEM},
        {3, 13, kHeroIntro, 5, 240, kHeroPortrait, CHAR_HERO},
    };
    for (const Case& c : cases) {
        SetUp();
        // A re-entry after a loss: pages done, no sub-page shown yet.
        Enter(c.chapter, c.afterLastPage);
        gameMode = MODE_STORY;
        Frame();
        EXPECT_EQ(Pictures(), std::vector<int>{kBackdrop}) << "chapter " << c.chapter;
        // The opponent is already chosen in the first frame, before any sub-page is shown.
        EXPECT_EQ(player2.character, c.opponent);
        for (int k = 0; k < c.count; k++) {
            Press();
            EXPECT_EQ(storySubPage, k);
            // The portrait comes last and so lies over the intro page.
            EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, c.intro + k, c.portrait}));
            const headless::DrawCall* sub = DrawOf(c.intro + k);
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(sub->x, 320);
            EXPECT_EQ(sub->y, c.y);
            const headless::DrawCall* portrait = DrawOf(c.portrait);
            EXPECT_EQ(portrait->x, 320);
            EXPECT_EQ(portrait->y, 240);
            EXPECT_DOUBLE_EQ(portrait->scale, 3.0);
            EXPECT_EQ(portrait->transparent, 1);
            EXPECT_EQ(gameMode, MODE_STORY);
        }
        // The press on the last sub-page starts the battle in that frame.
        Frame(true);
        EXPECT_EQ(gameMode, MODE_VS_COMPUTER) << "chapter " << c.chapter;
        EXPECT_EQ(storySubPage, c.count);
        EXPECT_EQ(sceneState, SCENE_BATTLE) << "chapter " << c.chapter;
    }
}

// A still page moves on once for each press, and a held key is ignored until it is released. The
// press that leaves page 9 does not open the intro as well: storySubPage stays at -1 until the
// next one.
TEST_F(ShellStory, PagesStepWithSpaceOnTheBackdrop) {
    Enter(2, 7);
    Frame();
    EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, 1007}));
    Frame(true);
    EXPECT_EQ(storyPage, 8);
    Frame(true);   // held: no step
    EXPECT_EQ(storyPage, 8);
    Frame();
    EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, 1008}));
    Press();
    Press();   // past page 9: the backdrop alone
    EXPECT_EQ(storyPage, 10);
    EXPECT_EQ(storySubPage, -1);
    EXPECT_EQ(Pictures(), std::vector<int>{kBackdrop});
}

TEST_F(ShellStory, ChapterTwoIsSilent) {
    Enter(2, 7);
    for (int i = 0; i < 4; i++) {
        Press();
        EXPECT_EQ(PlaysAny(), 0);
    }
    // The flag is set although nothing plays, so it says that the chapter's music has been dealt
    // with, not that a track is running.
    EXPECT_EQ(sceneMusicStarted, 1);
}

// Unlike chapter 2 this one has a theme of its own. It starts with the first frame and not again
// when the page changes.
TEST_F(ShellStory, ChapterThreeLoopsItsTheme) {
    Enter(3, 10);
    Frame();
    EXPECT_EQ(Plays(kChapter3), 1);
    EXPECT_EQ(headless::Sounds().back().type, 3);
    Press();
    EXPECT_EQ(PlaysAny(), 0);
}

// Each page is first looked at with Space up, which also frees the latch for the press that
// follows. The finale must start on page 15 alone, and the portrait joins from page 18.
TEST_F(ShellStory, ChapterFourFinaleFromPage15PortraitFrom18BattleOn25) {
    Enter(4, 13);
    int finaleFrames = 0;
    for (int page = 13; page <= 25; page++) {
        Frame();
        ASSERT_EQ(storyPage, page);
        if (Plays(kFinale) > 0) {
            finaleFrames++;
            EXPECT_EQ(page, 15);
        }
        std::vector<int> expected = {kBackdrop};
        // Here the portrait goes under the page, while in the intros it lies over it.
        if (page >= 18) expected.push_back(kBossPortrait);   // under the page
        expected.push_back(1000 + page);
        EXPECT_EQ(Pictures(), expected) << "page " << page;
        EXPECT_EQ(player2.character, CHAR_BOSS);
        if (page < 25) {
            Frame(true);
            EXPECT_EQ(gameMode, MODE_STORY);
        }
    }
    EXPECT_EQ(finaleFrames, 1);
    // Chapter 4 has no intro sub-pages, so leaving its last page starts the battle in the same
    // frame.
    Frame(true);   // Space on 25: the battle at once
    EXPECT_EQ(storyPage, 26);
    EXPECT_EQ(gameMode, MODE_VS_COMPUTER);
    EXPECT_EQ(sceneState, SCENE_BATTLE);
}

// Entering again on page 26 skips the dialogue. The finale starts although page 15 was never
// shown, so its condition covers later pages too.
TEST_F(ShellStory, ChapterFourReentryIsOneSpaceFromTheBattle) {
    Enter(4, 26);
    Frame();
    EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, kBossPortrait}));
    EXPECT_EQ(Plays(kFinale), 1);   // past page 14 already
    EXPECT_EQ(gameMode, MODE_STORY);
    Frame(true);
    EXPECT_EQ(gameMode, MODE_VS_COMPUTER);
    EXPECT_EQ(sceneState, SCENE_BATTLE);
}

// A fade ends at tint 1, and only the one on page 37 is followed by a reset to 255. What is drawn
// after the fades of pages 35 and 36, including the backdrop of the next frame, is therefore
// almost black.
TEST_F(ShellStory, EndingFadesLeaveTheTintDownUntilPage38) {
    Enter(5, 34);
    Frame(true);
    EXPECT_EQ(storyPage, 35);
    EXPECT_EQ(PlaysAny(), 0);

    // Page 35: the ending tune, its fade, then page 36 drawn nearly black.
    Frame();
    EXPECT_EQ(Plays(kEnding), 1);
    // Played with type 1, where the chapter themes use type 3.
    EXPECT_EQ(headless::Sounds().back().type, 1);
    EXPECT_EQ(DrawOf(kBackdrop)->tintR, 255);
    ExpectFade(35, IndexOf(1035) - 1);
    EXPECT_EQ(headless::Draws().back().handle, 1036);
    EXPECT_EQ(headless::Draws().back().tintR, 1);

    // Page 36: the backdrop still at tint 1, then its own fade.
    Frame();
    EXPECT_EQ(headless::Draws()[0].handle, kBackdrop);
    EXPECT_EQ(headless::Draws()[0].tintR, 1);
    // Record 0 is the backdrop, so the fade begins at index 1.
    ExpectFade(36, 1);
    EXPECT_EQ(headless::Draws().back().tintR, 1);

    // Page 37: after its fade the tint is reset and page 38 is bright.
    Frame();
    EXPECT_EQ(headless::Draws()[0].tintR, 1);
    ExpectFade(37, 1);
    EXPECT_EQ(headless::Draws().back().handle, 1038);
    EXPECT_EQ(headless::Draws().back().tintR, 255);
    EXPECT_EQ(storyPage, 38);

    Frame();
    EXPECT_EQ(Pictures(), (std::vector<int>{kBackdrop, 1038}));
    EXPECT_EQ(Presents(), 0);
    EXPECT_EQ(DrawOf(kBackdrop)->tintR, 255);
    EXPECT_EQ(PlaysAny(), 0);
}

TEST_F(ShellStory, LastPageReturnsToTheTitleOnTheComputerRow) {
    Enter(5, 38);
    // Something other than the wizard, so that the reset on leaving the story can be seen.
    player2.character = CHAR_GOLEM;
    Frame();
    EXPECT_EQ(sceneState, SCENE_STORY);
    Frame(true);
    EXPECT_EQ(sceneState, SCENE_TITLE);
    EXPECT_EQ(gameMode, MODE_VS_COMPUTER);
    EXPECT_EQ(player2.character, CHAR_WIZARD);
    menuCursorImage = 203;
    headless::ClearRecords();
    // Space is still down from leaving the story and must be released, so that the title does not
    // get it as input.
    headless::SetKey(KEY_SPACE, false);
    RunTitleScene();
    // The cursor row follows from gameMode, which the ending set to MODE_VS_COMPUTER.
    EXPECT_EQ(menuCursorY, 415);
}

// There is no SetUp between the runs, because whatever remembers the first completion has to
// survive into the second. Three frames fade pages 35, 36 and 37, and Space on page 38 leaves for
// the title.
TEST_F(ShellStory, EndingTunePlaysOnlyOnTheFirstCompletion) {
    for (int run = 0; run < 2; run++) {
        Enter(5, 35);
        Frame();
        EXPECT_EQ(Plays(kEnding), run == 0 ? 1 : 0) << "completion " << run + 1;
        Frame();
        Frame();
        ASSERT_EQ(storyPage, 38);
        Frame(true);
        ASSERT_EQ(sceneState, SCENE_TITLE);
        headless::SetKey(KEY_SPACE, false);
    }
}

TEST_F(ShellStory, EnteringTheStoryStopsTheOpeningMusicButNotTheEndingTune) {
    sceneState = SCENE_SELECT;
    headless::ClearRecords();
    GoToStoryScene();
    bool openingStopped = false;
    for (const headless::SoundCall& s : headless::Sounds()) {
        // Other sound calls are skipped. The loop goes through all the stops, since the ending
        // tune must appear in none of them.
        if (s.op != headless::SND_STOP) continue;
        if (s.handle == kOpeningMusic) openingStopped = true;
        EXPECT_NE(s.handle, kEnding);
    }
    EXPECT_TRUE(openingStopped);
}

}  // namespace
