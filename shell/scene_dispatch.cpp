// Which handler draws and updates each scene.
#include "battle/battle.h"
#include "shell/frame.h"
#include "shell/shell.h"

void RunSceneHandlers() {
    switch (sceneState) {
    case SCENE_TITLE: RunTitleScene(); break;
    case SCENE_SELECT: RunSelectScene(); break;
    case SCENE_STORY: RunStoryScene(); break;
    case SCENE_BATTLE: RunBattleFrame(); break;
    // The fight goes on under the result overlay.
    case SCENE_ROUND_RESULT: RunBattleFrame(); RunRoundResult(); break;
    case SCENE_CONTINUE: RunContinueScene(); break;
    default: break;
    }
}
