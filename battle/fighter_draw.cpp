// Drawing one fighter: one pose chosen by a fixed chain of tests, the charge
// flash over the standing pose, the green tint of poison. Drawing the guard
// pose is also where a held guard cancels a swing, a dash and the charge.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

enum PoseFrame {
    FRAME_STAND = 0, FRAME_SHOOT = 4, FRAME_ATTACK = 5, FRAME_GUARD = 6,
    FRAME_HURT = 7, FRAME_LONG_REACH = 7, FRAME_DOWN = 8,
    FRAME_GOLEM_HURT = 8, FRAME_GOLEM_DOWN = 9
};

static const float kNearReach = 70.0f;
static const int kKnockDownShownMs = -1000;
static const int kKnockedDown = 99;   // stagger from here on: never drawn guarding

static void DrawFrames(const Fighter& f, const int* frames, int first, int count,
                       float framesPerSecond) {
    DrawAnimated(f.posX, f.posY, f.facingLeft, frames + first, count, framesPerSecond, 1.0,
                 0.0);
}

static const int* ChargeFlash(int character) {
    switch (character) {
    case CHAR_HERO: return heroChargeFlash;
    case CHAR_GOLEM: return golemChargeFlash;
    case CHAR_BOSS: return bossChargeFlash;
    default: return wizardChargeFlash;
    }
}

static void DrawAttackPose(const Fighter& f, const int* frames) {
    if (f.character == CHAR_HERO) {
        // Only the level-2 hero's plain swing flickers between two frames.
        if (f.level == 2 && f.specialState == 0)
            DrawFrames(f, frames, FRAME_SHOOT, 2, 20.0f);
        else
            DrawFrames(f, frames, FRAME_ATTACK, 1, 1.0f);
        return;
    }
    // A sword angle never comes near 70, so only the golem's long punch
    // reaches the far frame.
    bool near = -kNearReach <= f.attackProgress && f.attackProgress <= kNearReach;
    DrawFrames(f, frames, near ? FRAME_ATTACK : FRAME_LONG_REACH, 1, 1.0f);
}

void DrawFighter(Fighter& f, int* frames) {
    if (f.poisoned == 1)
        SetDrawTint(50, 255, 50);
    else
        SetDrawTint(255, 255, 255);

    bool golem = f.character == CHAR_GOLEM;
    bool shootHeld = f.aiShoot != 0 || IsKeyDown(f.keyShoot) != 0;
    bool guardHeld = f.aiGuard != 0 || IsKeyDown(f.keyGuard) != 0;

    if (shootHeld && ElapsedSinceDeadline(f.shotSlot) < 0) {
        // Beats everything, guarding included: the swing and charge go on.
        DrawFrames(f, frames, FRAME_SHOOT, 1, 1.0f);
    } else if (f.stagger < kKnockedDown && guardHeld) {
        DrawFrames(f, frames, FRAME_GUARD, 1, 1.0f);
        // The guard's cancel lives here, between control and combat: no hit
        // from this frame's swing or dash, and the flash goes off. An armed
        // charge (attackLimit) is left alone and lights up again next frame.
        f.attacking = 0;
        f.specialState = 0;
        f.charged = 0;
    } else if (f.attacking == 1 || f.specialState != 0) {
        DrawAttackPose(f, frames);
    } else if (0 < f.stagger && f.stagger < 7) {
        DrawFrames(f, frames, golem ? FRAME_GOLEM_HURT : FRAME_HURT, 1, 1.0f);
    } else if (ElapsedSinceDeadline(f.recoverySlot - 2) < kKnockDownShownMs) {
        // Only the first 2000 ms of a knock-down show the fighter lying;
        // in the last second it is drawn by the tests below.
        DrawFrames(f, frames, golem ? FRAME_GOLEM_DOWN : FRAME_DOWN, 1, 1.0f);
    } else if (f.onGround == 1 && f.jumping == 0) {
        // The cycle runs on the common clock, moving or not.
        DrawFrames(f, frames, FRAME_STAND, 4, 2.0f);
        if (f.charged == 1) DrawFrames(f, ChargeFlash(f.character), 0, 2, 10.0f);
    } else {
        DrawFrames(f, frames, FRAME_STAND, 1, 12.0f);
    }

    SetDrawTint(255, 255, 255);
}
