// The start most battle tests share: a fresh backend and game state with
// both players as heroes straight from their templates.
#pragma once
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

}  // namespace battlesetup
