// The melee steps: the sword swing of the hero, the wizard and the boss, and
// the golem's fist strike. Each yields the fighter's weapon line for combat
// and arms the charge window that the specials read.
#include <cmath>

#include "battle/battle.h"
#include "shell/shell.h"

// The swing's constants are doubles and its sums are worked in double, each
// result stored back as a float: at 10 ms frames float arithmetic would cut
// the swing short by a frame.
static const double kTurnPerSecond = 6.283185;
static const double kSwingEnd = 1.5707963;
static const double kBladeLength = 74.0;
static const float kPivotBelowCentre = 32.0f;
static const float kFistStep = 5.0f;
static const int kChargeWindowMs = 2000;

static int ChargeDeadlineSlot(const Fighter& f) {
    return f.playerNumber == 1 ? DL_P1_CHARGE : DL_P2_CHARGE;
}

// A line from the body centre to itself touches nothing.
static void ClearWeaponLine(Fighter& f) {
    f.weaponLine.x1 = f.posX;
    f.weaponLine.y1 = f.posY;
    f.weaponLine.x2 = f.posX;
    f.weaponLine.y2 = f.posY;
}

void UpdateSwordSwing(Fighter& f) {
    if (f.attacking == 1) {
        // One turn per second, in the direction the fighter faces now: a
        // facing change mid-swing reverses it, and it ends at the other bound.
        double turn = kTurnPerSecond * frameSeconds;
        if (f.facingLeft == 0)
            f.attackProgress = static_cast<float>(f.attackProgress + turn);
        else
            f.attackProgress = static_cast<float>(f.attackProgress - turn);
        double a = f.attackProgress;
        float pivotY = f.posY + kPivotBelowCentre;
        f.weaponLine.x1 = f.posX;
        f.weaponLine.y1 = pivotY;
        f.weaponLine.x2 = static_cast<float>(f.posX + kBladeLength * std::sin(a));
        f.weaponLine.y2 = static_cast<float>(pivotY - kBladeLength * std::cos(a));
        // Re-armed on every swing frame, so the charge window runs from the
        // swing's last frame.
        ArmDeadline(ChargeDeadlineSlot(f), kChargeWindowMs);
        // The last line, just past horizontal, stays for this frame's combat.
        if (a > kSwingEnd || a < -kSwingEnd) f.attacking = 0;
    } else {
        ClearWeaponLine(f);
    }

    if (f.character == CHAR_HERO && f.level >= 4)
        UpdateDashSlash(f);
    else if (f.character == CHAR_WIZARD && f.level >= 4)
        UpdateChargedShot(f);
    else if (f.character == CHAR_BOSS)
        UpdateChargedShot(f);
    else
        f.attackLimit = 0;   // no special yet: a press never leaves a charge armed
}

void UpdateFistStrike(Fighter& f) {
    if (f.attacking == 1) {
        // Counted in frames on purpose: the fist moves 5 px per frame
        // whatever the frame time.
        if (f.facingLeft == 0)
            f.attackProgress = f.attackProgress + kFistStep;
        else
            f.attackProgress = f.attackProgress - kFistStep;
        f.weaponLine.x1 = f.posX;
        f.weaponLine.y1 = f.posY;
        f.weaponLine.x2 = f.posX + f.attackProgress;
        f.weaponLine.y2 = f.posY;
        if (f.attackProgress > (float)f.attackLimit ||
            f.attackProgress < -(float)f.attackLimit) {
            f.attacking = 0;
            f.attackLimit = 1;   // only a full strike arms the charge
            ArmDeadline(ChargeDeadlineSlot(f), kChargeWindowMs);
        }
        // No special runs while the fist is out, nor on the frame it ends.
        return;
    }
    ClearWeaponLine(f);
    if (f.level >= 5) UpdateChargedShot(f);
}
