// The computer's fighter: sets player 2's virtual keys once per frame from
// the distance to player 1, its own state and three timers. Four modes, each
// lasting a fixed time before the next is drawn at random.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "battle/battle.h"
#include "shell/shell.h"

static const double kReach = 70.0;
static const double kKeepDistance = 200.0;
static const double kKeepDistanceReached = 199.0;
static const float kKeepAwayRightLimit = 550.0f;
static const float kKeepAwayLeftLimit = 90.0f;
static const int kGuardMs = 2000;
static const int kGuardBelowHp = 20;
static const int kShotCost = 2;

static bool Passed(int slot) { return ElapsedSinceDeadline(slot) > 0; }

// Every draw reseeds from the calendar second, so draws within one second
// repeat. Intended: it is how the computer has always picked its modes.
static int Draw(int range) {
    srand((unsigned int)time(NULL));
    return rand() % range;
}

static int ModeDuration(const Fighter& computer, int mode) {
    switch (mode) {
    case AI_PRESS: return computer.level >= 2 && computer.mp >= 15 ? 5000 : 2000;
    case AI_RUSH: return 2500;
    default: return 5000;
    }
}

// Releases the action key and times its next press; a timer already running
// is left alone.
static void ArmAction(int ms, int& actionKey) {
    if (aiScratch.aiActionPending != 0) return;
    ArmDeadline(DL_AI_ACTION, ms);
    aiScratch.aiActionPending = 1;
    actionKey = 0;
}

// AI_CLOSE_IN and AI_RUSH: walk in until within reach, then stand and swing.
static void CloseIn(Fighter& computer, double dist, int actionMs) {
    if (computer.facingLeft == 1) {
        if (dist > kReach) {
            computer.aiLeft = 1;
        } else {
            computer.aiLeft = 0;
            ArmAction(actionMs, computer.aiAttack);
        }
    }
    if (computer.facingLeft == 0) {
        if (dist > kReach) {
            computer.aiRight = 1;
        } else {
            computer.aiRight = 0;
            ArmAction(actionMs, computer.aiAttack);
        }
    }
}

// Back off while nearer than 200 px, short of the screen sides. Exactly at
// 550 (or 90) within 199 px neither branch applies, so the walk key and the
// timer keep whatever they had.
static void KeepAway(Fighter& computer, double dist) {
    if (computer.facingLeft == 1) {
        if (dist < kKeepDistance && computer.posX < kKeepAwayRightLimit) {
            computer.aiRight = 1;
        } else if (dist > kKeepDistanceReached || computer.posX > kKeepAwayRightLimit) {
            computer.aiRight = 0;
            ArmAction(1000, computer.aiShoot);
        }
    }
    if (computer.facingLeft == 0) {
        if (dist < kKeepDistance && computer.posX > kKeepAwayLeftLimit) {
            computer.aiLeft = 1;
        } else if (dist > kKeepDistanceReached || computer.posX < kKeepAwayLeftLimit) {
            computer.aiLeft = 0;
            ArmAction(1000, computer.aiShoot);
        }
    }
}

static int& PressActionKey(Fighter& computer) {
    if (computer.character == CHAR_WIZARD || computer.character == CHAR_BOSS)
        return computer.aiShoot;
    return computer.aiAttack;
}

// Facing left it times a press while walking too; facing right it only does
// so once within reach. The asymmetry is part of how this mode plays.
static void Press(Fighter& computer, double dist) {
    int& actionKey = PressActionKey(computer);
    if (computer.facingLeft == 1) {
        computer.aiLeft = dist > kReach ? 1 : 0;
        ArmAction(1000, actionKey);
    }
    if (computer.facingLeft == 0) {
        if (dist > kReach) {
            computer.aiRight = 1;
        } else {
            computer.aiRight = 0;
            ArmAction(1000, actionKey);
        }
    }
}

static void PerformAction(Fighter& computer, int mode) {
    switch (mode) {
    case AI_CLOSE_IN:
    case AI_RUSH:
        computer.aiAttack = 1;
        break;
    case AI_KEEP_AWAY:
        FaceEachOther();
        computer.aiShoot = 1;
        break;
    case AI_PRESS:
        if (computer.facingLeft == 1) computer.aiLeft = 1;
        else computer.aiRight = 1;
        PressActionKey(computer) = 1;
        break;
    default:
        break;
    }
}

static void RunModeStep(Fighter& computer, double dist) {
    int mode = aiMode;
    if (mode < AI_CLOSE_IN || mode > AI_RUSH) return;
    if (aiScratch.aiModeArmed == 0) {
        ArmDeadline(DL_AI_MODE, ModeDuration(computer, mode));
        aiScratch.aiModeArmed = 1;
    }
    if (mode == AI_KEEP_AWAY && computer.mp < kShotCost) {
        // Out of shots: close in instead, starting next frame with a fresh
        // mode time. The rest of this frame still plays keep-away.
        aiScratch.aiActionPending = 0;
        computer.aiLeft = 0;
        computer.aiRight = 0;
        aiMode = AI_CLOSE_IN;
        aiScratch.aiModeArmed = 0;
    }
    switch (mode) {
    case AI_CLOSE_IN: CloseIn(computer, dist, 500); break;
    case AI_KEEP_AWAY: KeepAway(computer, dist); break;
    case AI_PRESS: Press(computer, dist); break;
    case AI_RUSH: CloseIn(computer, dist, 100); break;
    }
    if (Passed(DL_AI_ACTION)) {
        PerformAction(computer, mode);
        aiScratch.aiActionPending = 0;
    }
}

void RunComputerOpponent(Fighter& computer) {
    double dist = std::fabs((double)player1.posX - (double)computer.posX);

    RunModeStep(computer, dist);

    if (Passed(DL_AI_MODE)) {
        aiScratch.aiActionPending = 0;
        computer.aiLeft = 0;
        computer.aiRight = 0;
        computer.aiAttack = 0;
        aiMode = Draw(4);
        // A strong player 1 never gets the gentle approach at a mode change.
        if (aiMode == AI_CLOSE_IN && player1.level > 2) aiMode = AI_RUSH;
        aiScratch.aiModeArmed = 0;
    }

    // In the first 2000 ms of its own knock-down the computer redraws its
    // mode every frame; the last draw wins and the new mode is timed from
    // the frame it gets up.
    if (ElapsedSinceDeadline(computer.recoverySlot - 2) < -1000) {
        aiScratch.aiActionPending = 0;
        computer.aiLeft = 0;
        computer.aiRight = 0;
        if (Draw(2) == 0) aiMode = AI_RUSH;
        else aiMode = computer.mp < kShotCost ? AI_RUSH : AI_KEEP_AWAY;
        aiScratch.aiModeArmed = 0;
    }

    if (player1.attacking == 1 && computer.hp < kGuardBelowHp) ArmDeadline(DL_AI_GUARD, kGuardMs);
    computer.aiGuard = ElapsedSinceDeadline(DL_AI_GUARD) < 0 ? 1 : 0;
}
