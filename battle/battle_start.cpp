// Turning the players' choices into a running battle.
#include <cstdlib>
#include <ctime>

#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

// Which record and frames each choice gives, side by side. The elite hero
// is the hero chosen with the guard key held as the battle starts.
struct FighterChoice {
    int character;
    int elite;
    const Fighter* record;
    const int* frames;
    int frameCount;
    int fireSound;   // player 2's entrance, except the elite hero's
};

static const FighterChoice player1Choices[] = {
    {CHAR_HERO, 1, &eliteHeroP1Template, eliteHeroFrames, 9, 0},
    {CHAR_HERO, 0, &heroP1Template, heroFrames, 9, 0},
    {CHAR_WIZARD, 0, &wizardP1Template, wizardFrames, 9, 0},
    {CHAR_GOLEM, 0, &golemP1Template, golemFrames, 10, 0},
};

static const FighterChoice player2Choices[] = {
    {CHAR_HERO, 1, &eliteHeroP2Template, eliteHeroFrames, 9, 0},
    {CHAR_HERO, 0, &heroP2Template, heroFrames, 9, 1},
    {CHAR_WIZARD, 0, &wizardP2Template, wizardFrames, 9, 1},
    {CHAR_GOLEM, 0, &golemP2Template, golemFrames, 10, 1},
    {CHAR_BOSS, 0, &bossP2Template, bossFrames, 9, 1},
    // One step past the boss: a plain hero record in the elite hero's frames.
    {5, 0, &heroP2Template, eliteHeroFrames, 9, 1},
};

// The guard key is read from the record as it stands before the copy. After
// a round against the computer player 2 carries player 1's keys, so S then
// makes either side's hero the elite one; that is intended.
static int HoldsGuard(const Fighter& fighter) { return IsKeyDown(fighter.keyGuard) == 1; }

// A character without a row keeps its record and frames from before; the
// select screen never offers one.
static void BuildFighter(Fighter& fighter, int* frames, const FighterChoice* choices, int count) {
    int elite = fighter.character == CHAR_HERO && HoldsGuard(fighter);
    for (int i = 0; i < count; i++) {
        const FighterChoice& choice = choices[i];
        if (choice.character != fighter.character || choice.elite != elite) continue;
        if (choice.fireSound) PlaySoundHandle(fireSound, 1, 1);
        fighter = *choice.record;
        for (int f = 0; f < choice.frameCount; f++) frames[f] = choice.frames[f];
        return;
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

    BuildFighter(player1, player1Frames, player1Choices,
                 sizeof player1Choices / sizeof player1Choices[0]);
    BuildFighter(player2, player2Frames, player2Choices,
                 sizeof player2Choices / sizeof player2Choices[0]);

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
