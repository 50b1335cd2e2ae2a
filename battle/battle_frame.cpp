// One frame of a battle, in a fixed order that is also the drawing order.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

#include <cmath>

static const float kFootBelowCentre = 26.0f;
static const float kFootSpread = 8.0f;
static const float kFootRadius = 8.0f;
static const float kGravity = 500.0f;
static const float kFallCap = 400.0f;
static const int kMarkerLeft = 30;
static const int kMarkerUp = 100;

struct Contacts {
    MapSegment* floor;
    MapSegment* wall;
};

static bool StillAhead(int slot) { return ElapsedSinceDeadline(slot) < 0; }

static void DrawBackdrop() {
    // The lit backdrop while a level-up banner shows or the round is decided.
    bool lit = StillAhead(DL_P1_LEVEL_UP) || StillAhead(DL_P2_LEVEL_UP) || roundOver == 1;
    DrawAnimated(320.0f, 240.0f, 0, &battleBackdrops[lit ? 1 : 0], 1, 1.0f, 1.0, 0.0);
}

static void FootCirclesAt(float posX, float posY, Circle circles[2]) {
    float footY = posY + kFootBelowCentre;
    circles[0] = Circle{posX - kFootSpread, footY, kFootRadius};
    circles[1] = Circle{posX + kFootSpread, footY, kFootRadius};
}

static void FootCircles(const Fighter& f, Circle circles[2]) {
    FootCirclesAt(f.posX, f.posY, circles);
}

// The floor decides first and zeroes velX, so a wall never stops a fighter
// that stands on something: walls only catch fighters in the air, and only
// when they move toward the wall within the next second of travel.
static void ApplyGroundAndWall(Fighter& f, const Contacts& contacts) {
    if (contacts.floor != nullptr) {
        f.velX = 0.0f;
        if (f.jumping == 1) {
            // A jump keeps rising (without gravity) while the feet still touch;
            // only a falling fighter lands. velY exactly 0 stays a jump.
            if (f.velY > 0.0f) {
                f.velY = 0.0f;
                f.jumping = 0;
            }
        } else {
            f.velY = 0.0f;
        }
        f.onGround = 1;
    }
    if (contacts.wall != nullptr) {
        float footY = f.posY + kFootBelowCentre;
        MapSegment lookAhead = {f.posX, footY, f.posX + f.velX, footY + f.velY, 0.0f};
        if (SegmentsCross(lookAhead, *contacts.wall)) f.velX = 0.0f;
    }
}

// A floor is found only while a foot circle's centre is less than one
// radius above its line. A frame that carries the feet further than that
// can step over the whole band and through the floor (a 400 px/s fall in a
// 30 ms frame moves 12 px), so such a fall is looked at along the way, a
// few px at a time, and stops at the first place where a floor is found:
// the next frame's contacts find it there and land the fighter as usual.
// Moves of at most one radius cannot skip a floor and are left untouched.
static const float kLandingProbeStep = 4.0f;
static const int kMostLandingProbes = 16;

static bool FloorUnderFeetAt(float posX, float posY) {
    Circle feet[2];
    FootCirclesAt(posX, posY, feet);
    MapSegment* floor = nullptr;
    FindMapContacts(feet, &floor, nullptr);
    return floor != nullptr;
}

// True when a place along the step was found and the fighter put there.
static bool StopAtFloorInTheWay(Fighter& f, float stepX, float stepY) {
    float length = std::sqrt(stepX * stepX + stepY * stepY);
    if (!(length > kFootRadius)) return false;
    int probes = static_cast<int>(std::ceil(length / kLandingProbeStep));
    if (probes > kMostLandingProbes) probes = kMostLandingProbes;
    for (int k = 1; k < probes; k++) {
        float share = static_cast<float>(k) / static_cast<float>(probes);
        float x = f.posX + stepX * share;
        float y = f.posY + stepY * share;
        if (FloorUnderFeetAt(x, y)) {
            f.posX = x;
            f.posY = y;
            return true;
        }
    }
    return false;
}

// No friction and no sliding: on the ground velX is exactly this frame's
// walk impulse, in the air it keeps the take-off speed.
static void Move(Fighter& f) {
    float dt = frameSeconds;
    if (f.onGround == 1) {
        f.velX = f.velX + f.moveX;
        f.velY = f.velY + f.moveY;
    } else {
        f.velY = f.velY + kGravity * dt;
        if (f.velY > kFallCap) f.velY = kFallCap;
    }
    float stepX = f.velX * dt;
    float stepY = f.velY * dt;
    if (f.onGround == 0 && f.velY > 0.0f && StopAtFloorInTheWay(f, stepX, stepY)) return;
    f.posX = f.posX + stepX;
    f.posY = f.posY + stepY;
}

void FaceEachOther() {
    // At equal x player 1 faces right.
    if (player1.posX - player2.posX > 0.0f) {
        player1.facingLeft = 1;
        player2.facingLeft = 0;
    } else {
        player1.facingLeft = 0;
        player2.facingLeft = 1;
    }
}

static void DrawMarker(const Fighter& f, int image) {
    DrawImage(static_cast<int>(f.posX) - kMarkerLeft, static_cast<int>(f.posY) - kMarkerUp, image,
              1);
}

// Player 1 is tested first; when both are out in one frame player 2's hp
// is left as it is, and the round result reads the pair.
static void CheckKnockOut() {
    if (player1.hp < 1) {
        player1.hp = 0;
        EndRound();
        return;
    }
    if (player2.hp < 1) {
        player2.hp = 0;
        EndRound();
    }
}

void RunBattleFrame() {
    DrawBackdrop();
    if (stageFrameHook != nullptr) stageFrameHook();
    if (gameMode == MODE_VS_COMPUTER) RunComputerOpponent(player2);
    UpdateFighterControl(player1);
    UpdateFighterControl(player2);

    Circle feet1[2], feet2[2];
    FootCircles(player1, feet1);
    FootCircles(player2, feet2);
    player1.onGround = 0;
    player2.onGround = 0;
    Contacts contacts2 = {nullptr, nullptr};
    Contacts contacts1 = {nullptr, nullptr};
    FindMapContacts(feet2, &contacts2.floor, &contacts2.wall);
    FindMapContacts(feet1, &contacts1.floor, &contacts1.wall);

    ApplyGroundAndWall(player1, contacts1);
    ApplyGroundAndWall(player2, contacts2);
    Move(player1);
    Move(player2);

    DrawLevelUpBanners();
    DrawFighter(player1, player1Frames);
    DrawFighter(player2, player2Frames);
    DrawPortraits();
    DrawStatusDisplay();

    FaceEachOther();
    DrawMarker(player1, p1MarkerImage);
    DrawMarker(player2, gameMode == MODE_VS_COMPUTER ? cpuMarkerImage : p2MarkerImage);

    // Combat runs after all drawing, so its effects show from the next frame.
    ResolveCombat();
    CheckKnockOut();
}
