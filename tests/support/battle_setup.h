// The start most battle tests share: a fresh backend and game state with
// both players as heroes straight from their templates.
#pragma once
#include <cmath>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace battlesetup {

inline void FreshHeroes() {
    headless::Reset();
    ResetGameState();
    player1 = heroP1Template;
    player2 = heroP2Template;
}

// A battle frame on an empty stage that a test builds segment by segment.
inline void EmptyStageBattle() {
    headless::Reset();
    ResetGameState();
    gameMode = MODE_TWO_PLAYERS;
    sceneState = SCENE_BATTLE;
    headless::SetClock(100000);
    mapSegmentCount = 0;
}

// Adds a segment with the angle the stage reader gives it.
inline void AddSegment(float x1, float y1, float x2, float y2) {
    mapSegments[mapSegmentCount++] = MapSegment{x1, y1, x2, y2, std::atan2(y2 - y1, x2 - x1)};
}

}  // namespace battlesetup
