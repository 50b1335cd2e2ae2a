// The character select: each player picks and confirms a fighter; Space, or
// both players confirmed, starts the battle (or, in the story, the story).
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

void RunSelectScene() {
    if (sceneMusicStarted == 0) {
        PlaySoundHandle(openingMusic, 3, 1);
        sceneMusicStarted = 1;
    }
    roundOver = 0;
    DrawAnimated(320.0f, 240.0f, 0, &selectBackdrops[gameMode], 1, 1.0f, 1.0, 0.0);

    // The start test comes before the players' steps, so a confirmation
    // starts the game only in the next frame. The Space latch clears only
    // when Space is up and not both players are confirmed: two players who
    // confirmed while the Space from the title was still held must cancel
    // and confirm again.
    if (IsKeyDown(KEY_SPACE) != 0 || (player1.ready == 1 && player2.ready == 1)) {
        if (confirmKeyLatch == 0) {
            confirmKeyLatch = 1;
            if (gameMode == MODE_STORY)
                GoToStoryScene();
            else
                StartBattle();
        }
    } else {
        confirmKeyLatch = 0;
    }

    // Both steps run even in the frame that has just started the battle;
    // they then act on the fresh fighter records.
    RunFighterSelect(player1);
    if (gameMode == MODE_STORY) {
        // The story chooses player 2's fighter.
        player2.ready = 1;
    } else {
        RunFighterSelect(player2);
    }
}
