// Every picture and sound of the game, loaded once at start-up.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

// Chooses the loader for a row and with it which fields count: LOAD_STRIP uses count, width and
// height, while LOAD_IMAGE and LOAD_SOUND use only the path and the one handle. A new kind needs
// its own case in LoadAssets, because the default branch there treats whatever is not a strip or
// an image as a sound.
enum LoadKind { LOAD_STRIP, LOAD_IMAGE, LOAD_SOUND };
// STOP: a failed load ends start-up. GO_ON: the banners and markers are
// decoration; without their files the game runs and simply doesn't show them.
enum LoadFailure { STOP, GO_ON };

// One row of the load table below. A row owns nothing: its path is a string literal and its
// handles pointer leads to the global variable or array that the scenes later draw or play from,
// so loading an asset means writing through that pointer.
struct AssetLoad {
    // Held as a plain int and compared with the LoadKind values in the switch of LoadAssets.
    int kind;            // a LoadKind
    const char* path;
    // The destination needs room for count handles, and nothing checks this at run time, so a
    // strip's count and its array size in globals.cpp must change together. The golem's strip has
    // 10 pieces and golemFrames has 10 entries; the other fighters have 9 of each.
    int* handles;        // destination: one handle, or the first of a strip
    // Also serves as the number of columns, since a strip has one row. Image and sound rows carry
    // 1 here, which is not read.
    int count;           // pieces of a strip (one row of them)
    // In pixels. For the golem, 10 pieces of 192 by 64 lie side by side and cover 1920 by 64
    // pixels of the picture. Image and sound rows carry 0, 0, which is not read.
    int width, height;   // size of one piece
    // Looked at only when the loader has returned -1; a row that loads is treated alike under both
    // values.
    int failure;         // a LoadFailure
};

// In load order; the order matters because loading stops at the first
// failure and leaves everything after it unloaded.
static const AssetLoad assetLoads[] = {
    {LOAD_STRIP, "media\\chara\\yusya.png", heroFrames, 9, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\wizard.png", wizardFrames, 9, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\golem.png", golemFrames, 10, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\wiz2.png", bossFrames, 9, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\syusya.png", eliteHeroFrames, 9, 192, 64, STOP},
    {LOAD_IMAGE, "media\\title.png", &titleImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\select.png", &menuCursorImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\continue.png", &continueImage, 1, 0, 0, STOP},
    {LOAD_STRIP, "media\\batler.png", &chapterBackdrop, 1, 640, 480, STOP},
    {LOAD_IMAGE, "media\\story\\OP01.png", &storyPages[0], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\OP02.png", &storyPages[1], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\OP03.png", &storyPages[2], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\op04.png", &storyPages[3], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\op05.png", &storyPages[4], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\op06.png", &storyPages[5], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\op07.png", &storyPages[6], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima01.png", &storyPages[7], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima02.png", &storyPages[8], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima03.png", &storyPages[9], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima21.png", &storyPages[10], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima31.png", &storyPages[11], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\aima32.png", &storyPages[12], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\final01.png", &storyPages[13], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\final02.png", &storyPages[14], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\final03.png", &storyPages[15], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\final04.png", &storyPages[16], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\final05.png", &storyPages[17], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms00.png", &storyPages[18], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms01.png", &storyPages[19], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms02.png", &storyPages[20], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms03.png", &storyPages[21], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms04.png", &storyPages[22], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms05.png", &storyPages[23], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms06.png", &storyPages[24], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms07.png", &storyPages[25], 1, 0, 0, STOP},
    // Page 26 has no picture: the fourth chapter's battle starts from page 25.
    {LOAD_IMAGE, "media\\story\\ms08.png", &storyPages[27], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms09.png", &storyPages[28], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms10.png", &storyPages[29], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms11.png", &storyPages[30], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms12.png", &storyPages[31], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms13.png", &storyPages[32], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms14.png", &storyPages[33], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ms15.png", &storyPages[34], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ED01.png", &storyPages[35], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ED02.png", &storyPages[36], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ED03.png", &storyPages[37], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ED04.png", &storyPages[38], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ys01.png", &heroIntroPages[0], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ys02.png", &heroIntroPages[1], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ys03.png", &heroIntroPages[2], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ys04.png", &heroIntroPages[3], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ys05.png", &heroIntroPages[4], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ws01.png", &wizardIntroPages[0], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ws02.png", &wizardIntroPages[1], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ws03.png", &wizardIntroPages[2], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\ws04.png", &wizardIntroPages[3], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\gs01.png", &golemIntroPages[0], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\gs02.png", &golemIntroPages[1], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\gs03.png", &golemIntroPages[2], 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\wizst.png", &wizardPortrait, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\golemst.png", &golemPortrait, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\yusyast.png", &heroPortrait, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\story\\maoust.png", &bossPortrait, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\sakaba\\cursor1.png", &p1CursorImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\sakaba\\cursor2.png", &p2CursorImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\sakaba\\cursor3.png", &cpuCursorImage, 1, 0, 0, STOP},
    {LOAD_STRIP, "media\\sakaba\\sakaba.png", selectBackdrops, 3, 640, 480, STOP},
    {LOAD_IMAGE, "media\\skill\\1win.png", &p1WinImage, 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\2win.png", &p2WinImage, 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\1pup.png", &p1LevelUpImage, 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\2pup.png", &p2LevelUpImage, 1, 0, 0, GO_ON},
    {LOAD_STRIP, "media\\skill\\back.png", battleBackdrops, 2, 640, 480, STOP},
    {LOAD_IMAGE, "media\\skill\\y_1.png", &skillImages[2], 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\y_2.png", &skillImages[4], 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\w_1.png", &skillImages[7], 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\w_2.png", &skillImages[9], 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\g_1.png", &skillImages[13], 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\skill\\g_2.png", &skillImages[15], 1, 0, 0, GO_ON},
    {LOAD_STRIP, "media\\chara\\s_flash.png", heroChargeFlash, 2, 64, 64, STOP},
    {LOAD_STRIP, "media\\chara\\b_flash.png", wizardChargeFlash, 2, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\b2_flash.png", bossChargeFlash, 2, 192, 64, STOP},
    {LOAD_STRIP, "media\\chara\\fist_flash.png", golemChargeFlash, 2, 192, 64, STOP},
    {LOAD_IMAGE, "media\\weapon\\weapon01.png", &plainShotImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\weapon\\weapon02.png", &slowingShotImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\weapon\\weapon03.png", &poisonShotImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\weapon\\weapon04.png", &bossShotImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\chara\\fist.png", &fistShotImage, 1, 0, 0, STOP},
    {LOAD_STRIP, "media\\clash01.bmp", clashFrames, 3, 64, 106, STOP},
    {LOAD_IMAGE, "media\\hit01.bmp", &hitImage, 1, 0, 0, STOP},
    {LOAD_IMAGE, "media\\chara\\1p.png", &p1MarkerImage, 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\chara\\2p.png", &p2MarkerImage, 1, 0, 0, GO_ON},
    {LOAD_IMAGE, "media\\chara\\cpu.png", &cpuMarkerImage, 1, 0, 0, GO_ON},
    {LOAD_SOUND, "media\\sentou1.mp3", &battleMusic, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\sentou.mp3", &bossBattleMusic, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\arasuji_12.mp3", &endingTune, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\arasuji_11.mp3", &storyThemeOpening, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\arasuji_07.mp3", &storyThemeChapter3, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\arasuji_10.mp3", &storyThemeFinale, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\power33.wav", &powerSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\fire.mp3", &fireSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\hit_p07.wav", &heavyHitSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\slash.mp3", &slashSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\levelup.mp3", &levelUpSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\hit.mp3", &hitSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\start.mp3", &startSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\opening.mp3", &openingMusic, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\win.mp3", &winSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\tame.mp3", &chargeSound, 1, 0, 0, STOP},
    {LOAD_SOUND, "media\\kin.wav", &guardSound, 1, 0, 0, STOP},
};

// Works through the table from top to bottom and writes the handles straight into the globals. It
// returns -1 at the first STOP row that fails and 1 otherwise, and GameMain gives up before its
// first frame on -1. The library must already be initialised, which is why GameMain calls LibInit
// first. A failed GO_ON row is not reported to the caller; its only trace is the handle it leaves
// behind.
int LoadAssets() {
    for (const AssetLoad& load : assetLoads) {
        int result;
        // Each branch has to set result, the default included, because the failure test after the
        // switch reads it for every row.
        switch (load.kind) {
        case LOAD_STRIP:
            // The count is passed twice, as the total number of pieces and as the number of
            // columns, followed by 1 for the single row; the golem's strip is thus asked for as 10
            // pieces, 10 across and 1 down. The loader fills the array itself, so here result
            // tells only success or failure and is not a handle.
            result = LoadImageStrip(load.path, load.count, load.count, 1, load.width,
                                    load.height, load.handles, 0);
            break;
        case LOAD_IMAGE:
            // The return value is both the handle and the success code, so it is stored before it
            // is tested. A picture that fails to load therefore leaves -1 in its variable, not the
            // 0 it started with.
            result = *load.handles = LoadImageHandle(load.path, 0);
            break;
        default:
            // Three play buffers, so a sound can overlap itself up to three times.
            result = *load.handles = LoadSoundHandle(load.path, 3, -1);
            break;
        }
        // The two failure kinds part here. If media\skill\1win.png is missing, p1WinImage becomes
        // -1 and the loop goes on with the next row. If media\title.png is missing, the function
        // returns at once: the five fighter strips before it are loaded, the rows after it keep
        // the values they had, and the hook below is not called. Handles already loaded are not
        // released here.
        if (load.failure == STOP && result == -1) return -1;
    }
    // The stage file is read (and the fighters placed) only once everything
    // else is in.
    if (stageResetHook != nullptr) stageResetHook();
    // Reached without a hook as well, since a null hook is simply skipped. The 1 means that every
    // STOP row has loaded, not that every row has.
    return 1;
}
