// Turning the players' choices into a running battle.
#include <cstdlib>
#include <ctime>

#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

static void CopyFrames(int* destination, const int* source, int count) {
    for (int i = 0; i < count; i++) destination[i] = source[i];
}

// The guard key is read from the record as it stands before the copy. After
// a round against the computer player 2 carries player 1's keys, so S then
// makes either side's hero the elite one; that is intended.
static bool HoldsGuard(const Fighter& fighter) { return IsKeyDown(fighter.keyGuard) == 1; }

static void BuildPlayer1() {
    switch (player1.character) {
    case CHAR_HERO:
        if (HoldsGuard(player1)) {
            player1 = eliteHeroP1Template;
            CopyFrames(player1Frames, eliteHeroFrames, 9);
        } else {
            player1 = heroP1Template;
            CopyFrames(player1Frames, heroFrames, 9);
        }
        break;
    case CHAR_WIZARD:
        player1 = wizardP1Template;
        CopyFrames(player1Frames, wizardFrames, 9);
        break;
    case CHAR_GOLEM:
        player1 = golemP1Template;
        CopyFrames(player1Frames, golemFrames, 10);
        break;
    default:
        // The select screen never leaves player 1 outside the table; keep
        // the record as it is rather than guess a fighter.
        break;
    }
}

static void BuildPlayer2() {
    int character = player2.character;
    if (character == CHAR_HERO && HoldsGuard(player2)) {
        // The elite hero enters without the fire sound.
        player2 = eliteHeroP2Template;
        CopyFrames(player2Frames, eliteHeroFrames, 9);
        return;
    }
    switch (character) {
    case CHAR_HERO:
        PlaySoundHandle(fireSound, 1, 1);
        player2 = heroP2Template;
        CopyFrames(player2Frames, heroFrames, 9);
        break;
    case CHAR_WIZARD:
        PlaySoundHandle(fireSound, 1, 1);
        player2 = wizardP2Template;
        CopyFrames(player2Frames, wizardFrames, 9);
        break;
    case CHAR_GOLEM:
        PlaySoundHandle(fireSound, 1, 1);
        player2 = golemP2Template;
        CopyFrames(player2Frames, golemFrames, 10);
        break;
    case CHAR_BOSS:
        PlaySoundHandle(fireSound, 1, 1);
        player2 = bossP2Template;
        CopyFrames(player2Frames, bossFrames, 9);
        break;
    case 5:
        // One step past the boss: a plain hero record in the elite hero's frames.
        PlaySoundHandle(fireSound, 1, 1);
        player2 = heroP2Template;
        CopyFrames(player2Frames, eliteHeroFrames, 9);
        break;
    default:
        // Any other number keeps player 2's record and frames from before.
        break;
    }
}

void StartBattle() {
    PlaySoundHandle(startSound, 1, 1);
    StopSoundHandle(openingMusic);
    StopSoundHandle(battleMusic);
    StopSoundHandle(bossBattleMusic);
    StopSoundHandle(storyThemeOpening);
    StopSoundHandle(storyThemeChapter3);
    StopSoundHandle(storyThemeFinale);

    BuildPlayer1();
    BuildPlayer2();

    if (gameMode == MODE_VS_COMPUTER) {
        aiScratch.aiActionPending = 0;
        aiScratch.aiModeArmed = 0;
        // Code 0 is never held, so no key drives the computer's fighter.
        player2.keyLeft = player2.keyRight = player2.keyJump = 0;
        player2.keyGuard = player2.keyShoot = player2.keyAttack = 0;
    }

    // Seeded from whole seconds: battles started within one second open
    // in the same mode.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    aiMode = std::rand() % 2;

    if (stageResetHook != nullptr) stageResetHook();
    sceneState = SCENE_BATTLE;
    PlaySoundHandle(player2.character == CHAR_BOSS ? bossBattleMusic : battleMusic, 3, 1);
}
