// One player's step on the character select.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

// Left and Right cycle hero, wizard, golem. Player 2 can arrive here on the
// boss (a story given up against it); a step from any character outside the
// cycle lands on its nearest end - Left on the golem, Right on the hero - so
// a battle is never started with a character that has no template.
static int StepLeft(int character) {
    if (character < CHAR_HERO || character > CHAR_GOLEM) return CHAR_GOLEM;
    return character == CHAR_HERO ? CHAR_GOLEM : character - 1;
}

static int StepRight(int character) {
    if (character < CHAR_HERO || character > CHAR_GOLEM) return CHAR_HERO;
    return character == CHAR_GOLEM ? CHAR_HERO : character + 1;
}

void RunFighterSelect(Fighter& fighter) {
    // On this screen shootLatch guards the attack key and jumpLatch the
    // shoot key; the battle gives the same fields other keys.
    if (fighter.ready == 0) {
        if (KeyPressed(fighter.keyLeft, &fighter.leftLatch)) {
            PlaySoundHandle(startSound, 1, 1);
            fighter.character = StepLeft(fighter.character);
        }
        if (KeyPressed(fighter.keyRight, &fighter.rightLatch)) {
            PlaySoundHandle(startSound, 1, 1);
            fighter.character = StepRight(fighter.character);
        }
        if (KeyPressed(fighter.keyAttack, &fighter.shootLatch)) {
            PlaySoundHandle(chargeSound, 1, 1);
            fighter.ready = 1;
        }
    }

    // Cancel a confirmation.
    if (fighter.ready == 1 && IsKeyDown(fighter.keyShoot) != 0) {
        if (fighter.jumpLatch == 0) {
            PlaySoundHandle(guardSound, 1, 1);
            fighter.jumpLatch = 1;
            fighter.ready = 0;
        }
    } else {
        // Cleared in every frame without a confirmation, so the shoot key
        // held by an unconfirmed player leads back at once, without a release.
        fighter.jumpLatch = 0;
    }

    // Back to the title.
    if (fighter.ready == 0 && IsKeyDown(fighter.keyShoot) != 0 && fighter.jumpLatch == 0) {
        PlaySoundHandle(guardSound, 1, 1);
        fighter.jumpLatch = 1;
        // Stopped so that the title starts it again from the beginning.
        StopSoundHandle(openingMusic);
        GoToTitleScene();
    }

    int cursor;
    if (fighter.playerNumber == 1)
        cursor = p1CursorImage;
    else
        cursor = gameMode == MODE_VS_COMPUTER ? cpuCursorImage : p2CursorImage;
    DrawImageRotated(320 + 128 * fighter.character, 240, 1.0, 0.0, cursor, 1, 0);
}
