// Moves between scenes. A switch only changes state: the handler that calls
// it runs to its end, and the new scene starts with the next frame.
#include "platform/platform.h"
#include "shell/shell.h"

// Every music loop a scene or a battle may have left playing. The opening
// music is left alone so that it runs on from the title into the select
// screen; the ending tune always plays to its end.
static void StopSceneMusic() {
    StopSoundHandle(battleMusic);
    StopSoundHandle(bossBattleMusic);
    StopSoundHandle(storyThemeOpening);
    StopSoundHandle(storyThemeChapter3);
    StopSoundHandle(storyThemeFinale);
}

void GoToTitleScene() {
    if (sceneState == SCENE_TITLE) return;
    sceneState = SCENE_TITLE;
    sceneMusicStarted = 0;
    StopSceneMusic();
}

void GoToSelectScene() {
    if (sceneState == SCENE_SELECT) return;
    sceneState = SCENE_SELECT;
    // sceneMusicStarted is kept on purpose: coming from the title the
    // opening music simply plays on.
    StopSceneMusic();
}

void GoToStoryScene() {
    if (sceneState == SCENE_STORY) return;
    sceneState = SCENE_STORY;
    sceneMusicStarted = 0;
    storySubPage = -1;
    gameMode = MODE_STORY;
    storyActive = 1;
    StopSceneMusic();
    StopSoundHandle(openingMusic);
}

void GoToContinueScene() {
    if (sceneState == SCENE_CONTINUE) return;
    sceneState = SCENE_CONTINUE;
    sceneMusicStarted = 0;
    continueChoice = 0;
    StopSceneMusic();
}
