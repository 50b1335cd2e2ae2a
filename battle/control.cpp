// One fighter's control step: keys (or the computer's virtual keys) become
// this frame's walk and jump impulses, the facing, a shot and the start of a
// melee attack; then the fighter's own shot flies and the melee step runs.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

const Vec2 slowedWalkLeft{-10.0f, 0.0f};
const Vec2 slowedWalkRight{10.0f, 0.0f};

static const float kJumpImpulse = -280.0f;
static const int kKnockDownGateMs = -1000;

static bool Held(int virtualKey, int scanCode) {
    return virtualKey == 1 || IsKeyDown(scanCode) != 0;
}

// A held guard makes shoot and attack count as released, so their latches
// clear while guarding and a still-held key acts again once guard is let go.
static bool PressedWithoutGuard(const Fighter& f, int virtualKey, int scanCode) {
    return (virtualKey != 0 && f.aiGuard == 0) ||
           (IsKeyDown(scanCode) != 0 && IsKeyDown(f.keyGuard) == 0);
}

static Projectile& OwnShot(const Fighter& f) {
    return f.playerNumber == 1 ? player1Shot : player2Shot;
}

static bool Slowed(const Fighter& f) {
    return (f.playerNumber == 1 ? player1Slowed : player2Slowed) == 1;
}

static void StartAttack(Fighter& f, bool walkDown) {
    if (f.character == CHAR_GOLEM) {
        f.attacking = 1;
        // The reach is fixed at the press: the golem cannot walk while it
        // strikes, so a walking press is the only way to the long punch.
        f.attackLimit = (walkDown && f.level >= 3) ? 200 : 70;
        f.attackProgress = 0.0f;
        f.attackLatch = 1;
        return;
    }
    f.attackProgress = 0.0f;
    f.attackLatch = 1;
    f.attackLimit = 1;   // arms the charge that holding the attack builds
    f.attacking = 1;
}

void UpdateFighterControl(Fighter& f) {
    // While the knock-down has 1000 ms or more to run the input half is
    // frozen: moveX/moveY keep their last values (a fighter downed while
    // walking slides on), and its shot hangs unmoved and undrawn.
    if (ElapsedSinceDeadline(f.recoverySlot - 2) > kKnockDownGateMs) {
        bool leftDown = Held(f.aiLeft, f.keyLeft);
        bool rightDown = Held(f.aiRight, f.keyRight);
        bool jumpDown = Held(f.aiJump, f.keyJump);

        f.moveX = 0.0f;
        f.moveY = 0.0f;

        if (leftDown && f.attacking == 0) {
            Vec2 step = Slowed(f) ? slowedWalkLeft : f.walkLeft;
            f.moveX += step.x;
            f.moveY += step.y;
            f.facingLeft = 1;
        }
        // Both walk keys cancel out but leave the fighter facing right.
        if (rightDown && f.attacking == 0) {
            Vec2 step = Slowed(f) ? slowedWalkRight : f.walkRight;
            f.moveX += step.x;
            f.moveY += step.y;
            f.facingLeft = 0;
        }

        // A jump is taken in the air and during attacks too; the impulse
        // only acts with floor contact.
        if (jumpDown) {
            if (f.jumpLatch == 0) {
                f.jumping = 1;
                f.jumpLatch = 1;
                f.moveY = f.moveY + kJumpImpulse;
            }
        } else {
            f.jumpLatch = 0;
        }

        if (PressedWithoutGuard(f, f.aiShoot, f.keyShoot)) {
            if (f.shootLatch == 0) {
                FireProjectile(f, OwnShot(f));
                // Shooting plants the fighter: both impulses go, the jump
                // of this same frame included, whether or not a shot left.
                f.moveX = 0.0f;
                f.moveY = 0.0f;
                f.shootLatch = 1;
            }
        } else {
            f.shootLatch = 0;
        }

        UpdateProjectile(OwnShot(f), f);

        if (!PressedWithoutGuard(f, f.aiAttack, f.keyAttack)) {
            f.attackLatch = 0;
        } else if (f.attackLatch == 0 && f.attacking == 0) {
            StartAttack(f, leftDown || rightDown);
        }
        // A press during an attack leaves the latch clear on purpose: the
        // next attack starts on the first frame after this one ends if the
        // input is still down, while an input held from before the attack
        // (latch set) never repeats it.
    }

    if (f.character == CHAR_GOLEM)
        UpdateFistStrike(f);
    else
        UpdateSwordSwing(f);
}
