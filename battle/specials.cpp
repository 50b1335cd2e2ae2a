// Charged specials: holding the attack through the window a melee attack
// arms charges the hero's dash slash or a charged shot; letting go after the
// window has passed releases it.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

static const int kLastSecondMs = -1000;
static const float kDashStep = 5.0f;
static const int kDashLength = 100;
static const float kDashBladeNear = 5.0f;
static const float kDashBladeFar = 79.0f;
static const float kScreenRightStop = 639.0f;
static const float kScreenLeftStop = 1.0f;

// The guard plays no part here: only drawing the guard pose cancels a charge.
static bool AttackHeld(const Fighter& f) {
    if (f.playerNumber == 2 && gameMode == MODE_VS_COMPUTER) return f.aiAttack == 1;
    return IsKeyDown(f.keyAttack) == 1;
}

// The common first half of both specials; true when the special is released
// in this frame. The deadline is read anew for each test.
static bool ChargeReleased(Fighter& f) {
    if (ElapsedSinceDeadline(f.chargeSlot) < 0) {
        // Owed in the first second of every window, even one that is then
        // cancelled; only playing the sound clears it.
        if (ElapsedSinceDeadline(f.chargeSlot) < kLastSecondMs) f.chargeSoundDue = 1;
        if (!AttackHeld(f)) {
            f.charged = 0;
            f.attackLimit = 0;
        }
    }
    if (ElapsedSinceDeadline(f.chargeSlot) > kLastSecondMs && f.attackLimit == 1)
        f.charged = 1;
    if (ElapsedSinceDeadline(f.chargeSlot) > 0 && f.attackLimit == 1) {
        if (f.chargeSoundDue == 1) {
            PlaySoundHandle(chargeSound, 1, 1);
            f.chargeSoundDue = 0;
        }
        if (!AttackHeld(f)) return true;
    }
    return false;
}

static void EndDash(Fighter& f) {
    f.charged = 0;
    f.specialState = 0;
    f.weaponLine.x1 = f.posX;
    f.weaponLine.y1 = f.posY;
    f.weaponLine.x2 = f.posX;
    f.weaponLine.y2 = f.posY;
}

void UpdateDashSlash(Fighter& f) {
    if (ChargeReleased(f)) {
        // The origin is the whole-pixel x (toward zero); 0 means "no dash",
        // so a release left of x 1 starts none and leaves charged set.
        f.specialState = (int)f.posX;
        f.attackLimit = 0;
    }
    if (f.specialState == 0) return;

    // 5 px per frame whatever the frame time, past walls, in the direction
    // the fighter faces now: a dash that passes the opponent turns back.
    int origin = f.specialState;
    bool ended;
    if (f.facingLeft == 0) {
        f.posX = f.posX + kDashStep;
        f.weaponLine.x1 = f.posX + kDashBladeNear;
        f.weaponLine.y1 = f.posY;
        f.weaponLine.x2 = f.posX + kDashBladeFar;
        f.weaponLine.y2 = f.posY;
        ended = f.posX > (float)(origin + kDashLength) || f.posX > kScreenRightStop;
    } else {
        f.posX = f.posX - kDashStep;
        f.weaponLine.x1 = f.posX - kDashBladeNear;
        f.weaponLine.y1 = f.posY;
        f.weaponLine.x2 = f.posX - kDashBladeFar;
        f.weaponLine.y2 = f.posY;
        ended = f.posX < (float)(origin - kDashLength) || f.posX < kScreenLeftStop;
    }
    // The last step's line is already degenerate, so it cannot hit.
    if (ended) EndDash(f);
}

void UpdateChargedShot(Fighter& f) {
    if (!ChargeReleased(f)) return;
    // specialState 1 only around the call: it is what gives the shot its
    // poison or fist kind.
    f.specialState = 1;
    FireProjectile(f, f.playerNumber == 1 ? player1Shot : player2Shot);
    // Used up whether or not a shot left (too little mp, or the shot still
    // flying): the charge must be built again.
    f.attackLimit = 0;
    f.charged = 0;
    f.specialState = 0;
}
