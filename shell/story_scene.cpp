// The story pages: five chapters of pages, opponent intros and music, the
// fades of the opening and the ending, and the way into each story battle.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

struct StoryChapter {
    int opponent;            // player 2's character for the chapter's battle
    int lastPage;            // past it, the intro sub-pages follow
    const int* introPages;   // nullptr: no intro
    int introCount;
    int subPageLimit;        // last intro sub-page; -2 = none
    int subPageY;            // centre y of the intro sub-pages
    const int* portrait;     // nullptr: none
    int portraitAfterPage;   // without an intro: shown while storyPage is past this
    int backdropFromPage;
    const int* music;        // nullptr: silent
    int musicAfterPage;      // the loop starts on the first frame past this page
    int claimsMusic;         // entering the chapter counts as having started music
    int hasBattle;
};

// Chapters 1 to 5. The first pages (0, 7, 10, 13, 27) are set by whoever
// leads into a chapter: the title and the round result.
static const StoryChapter storyChapters[5] = {
    // The opening's backdrop appears only after its three faded pages, and
    // its intro sits 5 px higher than the others.
    {CHAR_WIZARD, 6, wizardIntroPages, 4, 3, 235, &wizardPortrait, 0, 3,
     &storyThemeOpening, -1, 1, 1},
    // Chapter 2 has no theme of its own; entering the scene stopped the last one.
    {CHAR_GOLEM, 9, golemIntroPages, 3, 2, 240, &golemPortrait, 0, 0, nullptr, -1, 1, 1},
    {CHAR_HERO, 12, heroIntroPages, 5, 4, 240, &heroPortrait, 0, 0, &storyThemeChapter3, -1, 1, 1},
    // The finale theme waits for page 15 and the boss shows from page 18. The
    // chapter ends on page 25: page 26 has no picture.
    {CHAR_BOSS, 25, nullptr, 0, -2, 240, &bossPortrait, 17, 0, &storyThemeFinale, 14, 1, 1},
    // The ending: no battle, back to the title after its last page.
    {CHAR_BOSS, 38, nullptr, 0, -2, 240, nullptr, 0, 0, nullptr, -1, 0, 0},
};

static void DrawStill(float y, const int* handle) {
    DrawAnimated(320.0f, y, 0, handle, 1, 1.0f, 1.0, 0.0);
}

static int IsFadePage(int page) {
    return (page >= 0 && page <= 2) || (page >= 35 && page <= 37);
}

// The whole fade happens inside one frame: 128 steps in and 128 out, each
// drawn over what the screen already holds and presented at once. It reads
// no keys and pumps no messages, so its length is the time 256 presents take.
static void FadeStoryPage() {
    for (int t = 0; t <= 254; t += 2) {
        SetDrawTint(t, t, t);
        DrawStill(240.0f, &storyPages[storyPage]);
        PresentBackScreen();
    }
    for (int t = 255; t >= 1; t -= 2) {
        SetDrawTint(t, t, t);
        DrawStill(240.0f, &storyPages[storyPage]);
        PresentBackScreen();
    }
    storyPage += 1;
}

void RunStoryScene() {
    // The title always sets a chapter; anything else is no campaign at all.
    if (storyChapter < 1 || storyChapter > 5) {
        roundOver = 0;
        return;
    }
    const StoryChapter& chapter = storyChapters[storyChapter - 1];

    player2.character = chapter.opponent;
    if (storyPage >= chapter.backdropFromPage) DrawStill(240.0f, &chapterBackdrop);
    if (chapter.introPages != nullptr) {
        if (storySubPage >= 0 && storySubPage < chapter.introCount) {
            DrawStill((float)chapter.subPageY, &chapter.introPages[storySubPage]);
            DrawImageRotated(320, 240, 3.0, 0.0, *chapter.portrait, 1, 0);
        }
    } else if (chapter.portrait != nullptr && storyPage > chapter.portraitAfterPage) {
        DrawImageRotated(320, 240, 3.0, 0.0, *chapter.portrait, 1, 0);
    }

    if (sceneMusicStarted == 0 && chapter.claimsMusic && storyPage > chapter.musicAfterPage) {
        if (chapter.music != nullptr) PlaySoundHandle(*chapter.music, 3, 1);
        sceneMusicStarted = 1;
    }

    roundOver = 0;

    // Only the first completion of the story in a run plays it.
    if (storyPage == 35 && endingTunePlayed == 0) {
        PlaySoundHandle(endingTune, 1, 1);
        endingTunePlayed = 1;
    }

    if (IsFadePage(storyPage)) FadeStoryPage();

    // Pages 30 to 37 keep whatever tint is in force: after the fades of the
    // ending the rest of the frame stays dark, as intended.
    if (storyPage < 30 || storyPage > 37) SetDrawTint(255, 255, 255);

    if (storyPage > 2 && storyPage <= chapter.lastPage) DrawStill(240.0f, &storyPages[storyPage]);

    if (KeyPressed(KEY_SPACE, &confirmKeyLatch)) {
        if (storyPage <= chapter.lastPage)
            storyPage += 1;
        else
            storySubPage += 1;
        if (storyPage > chapter.lastPage && storySubPage > chapter.subPageLimit) {
            gameMode = MODE_VS_COMPUTER;
            if (chapter.hasBattle) {
                StartBattle();
            } else {
                player2.character = CHAR_WIZARD;
                GoToTitleScene();
            }
        }
    }
}
