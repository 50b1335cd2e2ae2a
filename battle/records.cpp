// The live battle records, the shots, the computer's state and the timer
// table, with their program-start values.
#include "battle/battle.h"
#include "shell/shell.h"

static Fighter InitialPlayer2() {
    // Until the first battle start only the select screen reads these, and
    // it should offer player 2 a different fighter than player 1 at first.
    Fighter f = heroP2Template;
    f.character = CHAR_WIZARD;
    f.defence = 1;
    return f;
}

Fighter player1 = heroP1Template;
Fighter player2 = InitialPlayer2();
Projectile player1Shot = {};
Projectile player2Shot = {};
int player1Slowed = 0, player2Slowed = 0;
int aiMode = AI_CLOSE_IN;
AiScratch aiScratch = {};
// Never cleared between battles: a timer armed in one battle runs on into
// the next scene and the next battle.
int deadlines[32] = {};

static bool IsSlot(int slot) { return slot >= 0 && slot < 32; }

// Arming and comparing use 32-bit wrap-around arithmetic, so a deadline armed
// near the top of the 31-bit clock neither overflows nor misreads while the
// clock climbs to it. Once the clock itself wraps to 0 (every 24.9 days of
// uptime) such a deadline reads as passed at once: a timer cut short, no worse.
int ElapsedSinceDeadline(int slot) {
    // A number that names no slot reads like an unarmed one.
    unsigned deadline = IsSlot(slot) ? static_cast<unsigned>(deadlines[slot]) : 0u;
    return static_cast<int>(static_cast<unsigned>(ClockMs()) - deadline);
}

void ArmDeadline(int slot, int ms) {
    if (!IsSlot(slot)) return;
    deadlines[slot] = static_cast<int>(static_cast<unsigned>(ClockMs()) + static_cast<unsigned>(ms));
}

void ResetBattleState() {
    player1 = heroP1Template;
    player2 = InitialPlayer2();
    player1Shot = Projectile{};
    player2Shot = Projectile{};
    player1Slowed = player2Slowed = 0;
    player1PoisonTicks = player2PoisonTicks = 0;
    aiMode = AI_CLOSE_IN;
    aiScratch = AiScratch{};
    for (int& d : deadlines) d = 0;

    for (MapSegment& s : mapSegments) s = MapSegment{};
    mapSegmentCount = 0;
    stageResetHook = &ResetStage;
    stageFrameHook = &UpdateStage;
}
