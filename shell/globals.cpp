// Scene state, campaign state and the handle tables, with their start values.
#include "shell/shell.h"
#include "battle/battle.h"

// These start values are repeated in ResetGameState, so a change to one, or a new variable,
// belongs in both places.
int sceneState = SCENE_TITLE;
int gameMode = MODE_STORY;
// Used by the first frame, because UpdateFrameClock sets the real step only at the end of a pass.
float frameSeconds = 0.017f;
// GameMain sets this after loading, so the loading time does not count as part of the first step.
int lastFrameMs = 0;

int sceneMusicStarted = 0;
int continueChoice = 0;
int roundOver = 0;
int storyActive = 0;
int storyChapter = 0;
int storyPage = 0;
int storySubPage = 0;

// A latch at 1 means its key press has already been acted on. The select and continue scenes share
// confirmKeyLatch, so a Space still held from one does not confirm in the other.
int menuCursorY = 0, downKeyLatch = 0, upKeyLatch = 0, confirmKeyLatch = 0;
int endingTunePlayed = 0;

int heroFrames[9], wizardFrames[9], golemFrames[10], bossFrames[9], eliteHeroFrames[9];
// Sized for the longest fighter table, the golem's 10 frames.
int player1Frames[10], player2Frames[10];
int titleImage, menuCursorImage, continueImage, chapterBackdrop;
int storyPages[39];
int heroIntroPages[5], wizardIntroPages[4], golemIntroPages[3];
int wizardPortrait, golemPortrait, heroPortrait, bossPortrait;
int p1CursorImage, p2CursorImage, cpuCursorImage;
int selectBackdrops[3];
int p1WinImage, p2WinImage, p1LevelUpImage, p2LevelUpImage;
int battleBackdrops[2];
// Sparse: the load table fills only entries 2, 4, 7, 9, 13 and 15, and the others stay 0.
int skillImages[16];
int heroChargeFlash[2], wizardChargeFlash[2], bossChargeFlash[2], golemChargeFlash[2];
int plainShotImage, slowingShotImage, poisonShotImage, bossShotImage, fistShotImage;
int clashFrames[3];
int hitImage;
int p1MarkerImage, p2MarkerImage, cpuMarkerImage;

int battleMusic, bossBattleMusic, endingTune, storyThemeOpening, storyThemeChapter3,
    storyThemeFinale, powerSound, fireSound, heavyHitSound, slashSound, levelUpSound,
    hitSound, startSound, openingMusic, winSound, chargeSound, guardSound;

// N is deduced from the array itself, so a resized table is still cleared in full; a plain pointer
// would not compile.
template <typename T, int N>
static void Zero(T (&table)[N]) {
    for (int i = 0; i < N; i++) table[i] = 0;
}

// Returns the shell's variables to their start values, then the battle's. Handles are only set to
// 0, not released, so LoadAssets must run again before anything is drawn or played.
void ResetGameState() {
    sceneState = SCENE_TITLE;
    gameMode = MODE_STORY;
    frameSeconds = 0.017f;
    lastFrameMs = 0;
    sceneMusicStarted = continueChoice = roundOver = storyActive = 0;
    storyChapter = storyPage = storySubPage = 0;
    menuCursorY = downKeyLatch = upKeyLatch = confirmKeyLatch = 0;
    endingTunePlayed = 0;

    Zero(heroFrames); Zero(wizardFrames); Zero(golemFrames); Zero(bossFrames);
    Zero(eliteHeroFrames); Zero(player1Frames); Zero(player2Frames);
    titleImage = menuCursorImage = continueImage = chapterBackdrop = 0;
    Zero(storyPages); Zero(heroIntroPages); Zero(wizardIntroPages); Zero(golemIntroPages);
    wizardPortrait = golemPortrait = heroPortrait = bossPortrait = 0;
    p1CursorImage = p2CursorImage = cpuCursorImage = 0;
    Zero(selectBackdrops);
    p1WinImage = p2WinImage = p1LevelUpImage = p2LevelUpImage = 0;
    Zero(battleBackdrops); Zero(skillImages);
    Zero(heroChargeFlash); Zero(wizardChargeFlash); Zero(bossChargeFlash); Zero(golemChargeFlash);
    plainShotImage = slowingShotImage = poisonShotImage = bossShotImage = fistShotImage = 0;
    Zero(clashFrames);
    hitImage = p1MarkerImage = p2MarkerImage = cpuMarkerImage = 0;
    battleMusic = bossBattleMusic = endingTune = storyThemeOpening = storyThemeChapter3 = 0;
    storyThemeFinale = powerSound = fireSound = heavyHitSound = slashSound = 0;
    levelUpSound = hitSound = startSound = openingMusic = winSound = 0;
    chargeSound = guardSound = 0;

    ResetBattleState();
}
