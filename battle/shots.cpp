// Shots: firing with its cost and kind rules, flight, drawing and the end
// when a shot leaves the area around the screen.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

// The 640x480 screen widened by 64 px on every side.
const Rect4 projectileBounds{-64.0f, -64.0f, 704.0f, 544.0f};

static const int kShotCost = 2;
static const int kShotPoseMs = 1000;
static const float kShotSpeed = 300.0f;

static bool Walking(const Fighter& f) {
    return f.aiLeft != 0 || f.aiRight != 0 || IsKeyDown(f.keyLeft) != 0 ||
           IsKeyDown(f.keyRight) != 0;
}

void FireProjectile(Fighter& f, Projectile& shot) {
    if (f.mp < kShotCost) {
        // Refused, but the shooting pose still shows for the attempt.
        ArmDeadline(f.shotSlot, kShotPoseMs);
        return;
    }
    if (shot.active != 0) return;   // one shot at a time; no cost, no pose

    shot.active = 1;
    shot.posX = f.posX;
    shot.posY = f.posY;
    shot.velX = kShotSpeed;
    shot.velY = 0.0f;
    shot.facingLeft = f.facingLeft;

    // Where no rule applies the kind is left as the record holds it: a
    // slowing or fist kind carries over to later shots until a hit (or a
    // stage reset) puts it back to plain.
    if (f.character == CHAR_WIZARD || f.character == CHAR_BOSS) {
        if (f.level >= 2 && Walking(f))
            shot.kind = SHOT_SLOWING;
        else if (f.specialState == 1)
            shot.kind = SHOT_POISON;
    } else if (f.character == CHAR_GOLEM && f.specialState == 1) {
        shot.kind = SHOT_FIST;
    }

    if (f.facingLeft == 1) shot.velX = -kShotSpeed;
    ArmDeadline(f.shotSlot, kShotPoseMs);
    PlaySoundHandle(fireSound, 1, 1);
    f.mp -= kShotCost;
}

static int ShotImage(const Projectile& shot, const Fighter& owner) {
    if (owner.character == CHAR_BOSS) return bossShotImage;
    if (shot.kind == SHOT_SLOWING) return slowingShotImage;
    if (shot.kind == SHOT_POISON) return poisonShotImage;
    return plainShotImage;
}

void UpdateProjectile(Projectile& shot, Fighter& owner) {
    if (shot.active != 1) return;

    shot.posX = shot.posX + shot.velX * frameSeconds;
    shot.posY = shot.posY + shot.velY * frameSeconds;

    if (shot.kind == SHOT_FIST) {
        DrawImageRotated((int)shot.posX, (int)shot.posY, 1.0, 0.0, fistShotImage, 1,
                         shot.facingLeft);
    } else {
        int image = ShotImage(shot, owner);
        DrawAnimated(shot.posX, shot.posY, shot.facingLeft, &image, 1, 1.0f, 1.0, 0.0);
    }

    // Strictly inside, or the shot ends; it is still drawn on its last frame.
    bool inside = projectileBounds.left < shot.posX && shot.posX < projectileBounds.right &&
                  projectileBounds.top < shot.posY && shot.posY < projectileBounds.bottom;
    if (!inside) shot.active = 0;
}
