// Game shell: start-up, the frame loop, scenes, asset tables.
#pragma once

struct Fighter;

enum SceneState {
    SCENE_TITLE = 0, SCENE_SELECT = 1, SCENE_STORY = 2,
    SCENE_BATTLE = 3, SCENE_ROUND_RESULT = 5, SCENE_CONTINUE = 6
};
enum GameMode { MODE_VS_COMPUTER = 0, MODE_TWO_PLAYERS = 1, MODE_STORY = 2 };

// ---- Frame loop and scene state ---------------------------------------------

extern int sceneState;
extern int gameMode;
extern float frameSeconds;
extern int lastFrameMs;

extern int sceneMusicStarted;
extern int continueChoice;
extern int roundOver;
extern int storyActive;
extern int storyChapter;
extern int storyPage;
extern int storySubPage;

// The millisecond clock: GetMilliseconds() & 0x7fffffff, read anew each call.
int ClockMs();

// Stands in for WinMain: commandLine is the text after the program name.
int GameMain(const char* commandLine);

void GoToTitleScene();
void GoToSelectScene();
void GoToStoryScene();
void GoToContinueScene();

// ---- Assets ------------------------------------------------------------------

int LoadAssets();
void DrawAnimated(float x, float y, int mirror, const int* frames, int frameCount,
                  float framesPerSecond, double scale, double angle);

extern int heroFrames[9], wizardFrames[9], golemFrames[10], bossFrames[9],
    eliteHeroFrames[9];
extern int player1Frames[10], player2Frames[10];
extern int titleImage, menuCursorImage, continueImage, chapterBackdrop;
extern int storyPages[39];
extern int heroIntroPages[5], wizardIntroPages[4], golemIntroPages[3];
extern int wizardPortrait, golemPortrait, heroPortrait, bossPortrait;
extern int p1CursorImage, p2CursorImage, cpuCursorImage;
extern int selectBackdrops[3];
extern int p1WinImage, p2WinImage, p1LevelUpImage, p2LevelUpImage;
extern int battleBackdrops[2];
extern int skillImages[16];
extern int heroChargeFlash[2], wizardChargeFlash[2], bossChargeFlash[2],
    golemChargeFlash[2];
extern int plainShotImage, slowingShotImage, poisonShotImage, bossShotImage,
    fistShotImage;
extern int clashFrames[3];
extern int hitImage;
extern int p1MarkerImage, p2MarkerImage, cpuMarkerImage;

extern int battleMusic, bossBattleMusic, endingTune, storyThemeOpening,
    storyThemeChapter3, storyThemeFinale, powerSound, fireSound, heavyHitSound,
    slashSound, levelUpSound, hitSound, startSound, openingMusic, winSound,
    chargeSound, guardSound;

// ---- Menus and story -----------------------------------------------------------

extern int menuCursorY, downKeyLatch, upKeyLatch, confirmKeyLatch;
void RunTitleScene();
void RunSelectScene();
void RunFighterSelect(Fighter& fighter);
void RunContinueScene();

extern int endingTunePlayed;
void RunStoryScene();

// Every global of the game (shell and battle) back to its program-start value.
void ResetGameState();
