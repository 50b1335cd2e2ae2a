// What passes between the two fighters once per frame: hits, guarding,
// shot effects, knock-back, statuses, poison, stagger and knock-down, and the
// horizontal limits of the screen.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

int player1PoisonTicks = 0, player2PoisonTicks = 0;

static const float kBodyRadius = 66.0f;
static const float kShotHalfLength = 28.0f;
static const float kKnockBack = 5.0f;
static const int kFistBonus = 18;
static const int kSlowMs = 2000;
static const int kPoisonMs = 8000;
static const int kRecoveryMs = 500;
static const int kKnockDownMs = 3000;
static const int kKnockedDown = 100;

// The guard keys are fixed scan codes (S, Down arrow), not the keyGuard fields:
// so S always guards player 1 and Down always guards player 2, whatever the
// mode, even against the computer whose key codes are 0.
static const int kP1GuardScanCode = 31;
static const int kP2GuardScanCode = 208;

static bool Passed(int slot) { return ElapsedSinceDeadline(slot) > 0; }

static void PlayOnce(int sound) { PlaySoundHandle(sound, 1, 1); }

static bool Guards(const Fighter& defender) {
    if (&defender == &player2)
        return IsKeyDown(kP2GuardScanCode) != 0 || player2.aiGuard == 1;
    return IsKeyDown(kP1GuardScanCode) != 0;
}

// Damage, stagger and sound of one hit, guarded or not.
static void ApplyDamage(Fighter& attacker, Fighter& defender, int damage) {
    if (!Guards(defender)) {
        defender.hp -= damage;
        defender.stagger += 1;
        attacker.hitsLanded += 1;
        PlayOnce(hitSound);
        return;
    }
    PlayOnce(guardSound);
    int reduced = damage - defender.defence;
    if (reduced > 0) defender.hp -= reduced;
}

// A shot's kind acts whether the hit was guarded or not; the fist bonus is
// deliberately not reduced by a guard.
static void ApplyKindEffect(Projectile& shot, Fighter& defender) {
    bool second = &defender == &player2;
    switch (shot.kind) {
    case SHOT_SLOWING:
        if (second) player2Slowed = 1; else player1Slowed = 1;
        ArmDeadline(second ? DL_P2_SLOW : DL_P1_SLOW, kSlowMs);
        shot.kind = SHOT_PLAIN;
        break;
    case SHOT_POISON:
        defender.poisoned = 1;
        ArmDeadline(second ? DL_P2_POISON : DL_P1_POISON, kPoisonMs);
        shot.kind = SHOT_PLAIN;
        break;
    case SHOT_FIST:
        defender.hp -= kFistBonus;
        shot.kind = SHOT_PLAIN;
        break;
    default:
        break;
    }
}

// Backwards from the way the defender faces; the frame has just turned the
// two fighters towards each other, so that is away from the attacker.
static void KnockBack(Fighter& defender) {
    if (defender.facingLeft == 0) defender.posX -= kKnockBack;
    else defender.posX += kKnockBack;
}

static void ResolveHits(Fighter& attacker, Projectile& shot, Fighter& defender,
                        Circle body) {
    if (shot.active == 1) {
        MapSegment line{shot.posX - kShotHalfLength, shot.posY,
                        shot.posX + kShotHalfLength, shot.posY, 0.0f};
        if (SegmentTouchesCircle(line, body)) {
            ApplyDamage(attacker, defender, attacker.shotDamage);
            ApplyKindEffect(shot, defender);
            KnockBack(defender);
            shot.active = 0;
        }
    }
    if (SegmentTouchesCircle(attacker.weaponLine, body)) {
        ApplyDamage(attacker, defender, attacker.meleeDamage);
        KnockBack(defender);
        attacker.attacking = 0;
    }
}

// Player 2 is poisoned at half player 1's rate: one hp every 100th frame
// against every 50th. Frame-counted on purpose.
static void TickPoison() {
    if (player1.poisoned == 1) {
        player1PoisonTicks += 1;
        if (player1PoisonTicks % 50 == 0) player1.hp -= 1;
    }
    if (player2.poisoned == 1) {
        player2PoisonTicks += 1;
        if (player2PoisonTicks % 100 == 0) player2.hp -= 1;
    }
}

static bool CountsStagger(const Fighter& f) { return f.stagger % 2 != 0 && f.stagger < 7; }

static void ClampToScreen(Fighter& f) {
    // 0 and 640 themselves are left alone; only positions beyond them are
    // pulled back, and to 2 / 638 rather than to the edge.
    if (f.posX < 0.0f) f.posX = 2.0f;
    else if (f.posX > 640.0f) f.posX = 638.0f;
}

void ResolveCombat() {
    // Taken once: a knock-back later in this frame does not move them.
    Circle body1{player1.posX, player1.posY, kBodyRadius};
    Circle body2{player2.posX, player2.posY, kBodyRadius};

    if (player2.stagger < kKnockedDown) ResolveHits(player1, player1Shot, player2, body2);
    if (player1.stagger < kKnockedDown) ResolveHits(player2, player2Shot, player1, body1);

    if (Passed(DL_P1_SLOW)) player1Slowed = 0;
    if (Passed(DL_P2_SLOW)) player2Slowed = 0;
    if (Passed(DL_P1_POISON)) {
        player1.poisoned = 0;
        player1PoisonTicks = 0;
    }
    if (Passed(DL_P2_POISON)) {
        player2.poisoned = 0;
        player2PoisonTicks = 0;
    }

    TickPoison();

    CheckLevelUp(player1);
    CheckLevelUp(player2);

    // Stagger counting, knock-down and standing up each settle at most one
    // fighter per frame, player 1 first; player 2 waits a frame (or, for the
    // stagger count, may lose the hit to the recovery below). Intended.
    if (CountsStagger(player1)) {
        ArmDeadline(player1.recoverySlot, kRecoveryMs);
        player1.stagger += 1;
    } else if (CountsStagger(player2)) {
        ArmDeadline(player2.recoverySlot, kRecoveryMs);
        player2.stagger += 1;
    }

    if (Passed(player1.recoverySlot) && player1.stagger < 7) player1.stagger = 0;
    if (Passed(player2.recoverySlot) && player2.stagger < 7) player2.stagger = 0;

    if (player1.stagger == 7) {
        player1.stagger = kKnockedDown;
        ArmDeadline(DL_P1_KNOCKDOWN, kKnockDownMs);
    } else if (player2.stagger == 7) {
        player2.stagger = kKnockedDown;
        ArmDeadline(DL_P2_KNOCKDOWN, kKnockDownMs);
    }

    if (Passed(DL_P1_KNOCKDOWN) && player1.stagger > 99) player1.stagger = 0;
    else if (Passed(DL_P2_KNOCKDOWN) && player2.stagger > 99) player2.stagger = 0;

    ClampToScreen(player1);
    ClampToScreen(player2);
}
