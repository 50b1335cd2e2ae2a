// Battle: fighter records, templates, timers, stage, control, shots,
// combat, the computer opponent and the round result.
#pragma once
#include <cstdint>

// ---- Records ---------------------------------------------------------------

struct Vec2 {
    float x, y;
};

struct MapSegment {
    float x1, y1, x2, y2;
    float angle;   // atan2(y2 - y1, x2 - x1); only the stage reader fills it
};

struct Circle {
    float x, y, radius;
};

enum CharacterId { CHAR_HERO = 0, CHAR_WIZARD = 1, CHAR_GOLEM = 2, CHAR_BOSS = 4 };

struct Fighter {
    float posX;            //  1 body centre; the feet are 26 px below
    float posY;            //  2
    float velX;            //  3 px/s
    float velY;            //  4 px/s, positive downwards
    int facingLeft;        //  5
    int jumping;           //  6
    MapSegment weaponLine; //  7 hit line of blade or fist
    int attacking;         //  8
    float attackProgress;  //  9 sword angle (rad) or fist offset (px)
    int hp;                // 10
    int mp;                // 11
    int hpPerLevel;        // 12
    int mpPerLevel;        // 13
    int level;             // 14
    int stagger;           // 15
    int recoverySlot;      // 16
    int meleeDamage;       // 17
    int shotDamage;        // 18
    int defence;           // 19
    int meleePerLevel;     // 20
    int defencePerLevel;   // 21
    int hitsLanded;        // 22
    int specialState;      // 23
    int attackLimit;       // 24
    int chargeSoundDue;    // 25
    int playerNumber;      // 26
    int character;         // 27 a CharacterId
    int ready;             // 28
    int keyLeft;           // 29
    int keyRight;          // 30
    int keyJump;           // 31
    int keyGuard;          // 32
    int keyShoot;          // 33
    int jumpLatch;         // 34
    int keyAttack;         // 35
    int shootLatch;        // 36
    int attackLatch;       // 37
    int leftLatch;         // 38
    int rightLatch;        // 39
    int shotSlot;          // 40
    int chargeSlot;        // 41
    int onGround;          // 42
    float moveX;           // 43
    float moveY;           // 44
    Vec2 walkLeft;         // 45
    Vec2 walkRight;        // 46
    int charged;           // 47
    int poisoned;          // 48
    int aiLeft;            // 49
    int aiRight;           // 50
    int aiJump;            // 51
    int aiGuard;           // 52
    int aiShoot;           // 53
    int aiAttack;          // 54
};

enum ProjectileKind { SHOT_PLAIN = 0, SHOT_SLOWING = 5, SHOT_POISON = 6, SHOT_FIST = 55 };

struct Projectile {
    int active;
    float posX, posY;
    float velX, velY;
    int facingLeft;
    int kind;   // a ProjectileKind
};

enum AiMode { AI_CLOSE_IN = 0, AI_KEEP_AWAY = 1, AI_PRESS = 2, AI_RUSH = 3 };

// The computer's resettable state: both flags go to 0 together.
struct AiScratch {
    int aiActionPending;   // an action timer runs
    int aiModeArmed;       // the current mode's end has been timed
};

enum DeadlineSlot {
    DL_P1_SHOT = 0, DL_P2_SHOT = 1,
    DL_P1_CHARGE = 2, DL_P2_CHARGE = 3,
    DL_P1_SLOW = 4, DL_P2_SLOW = 5,
    DL_P1_POISON = 6, DL_P2_POISON = 7,
    DL_AI_ACTION = 11, DL_AI_GUARD = 12, DL_AI_MODE = 19,
    DL_P1_LEVEL_UP = 20, DL_P2_LEVEL_UP = 21,
    DL_P1_KNOCKDOWN = 26, DL_P2_KNOCKDOWN = 27,
    DL_P1_RECOVER = 28, DL_P2_RECOVER = 29,
    DL_ROUND_RESULT = 30
};

// ---- Globals: records, templates and timers ---------------------------------

extern Fighter player1, player2;
extern const Fighter heroP1Template, wizardP1Template, golemP1Template, eliteHeroP1Template;
extern const Fighter heroP2Template, wizardP2Template, golemP2Template, eliteHeroP2Template,
    bossP2Template;
extern Projectile player1Shot, player2Shot;
extern int player1Slowed, player2Slowed;
extern int aiMode;
extern AiScratch aiScratch;
extern int deadlines[32];

int ElapsedSinceDeadline(int slot);
// deadlines[slot] = clock + ms, skipped for a slot outside 0-31.
void ArmDeadline(int slot, int ms);

// Every battle global back to its program-start value (tests).
void ResetBattleState();

// ---- Stage and geometry ----------------------------------------------------

extern MapSegment mapSegments[128];
extern int mapSegmentCount;
extern void (*stageResetHook)();
extern void (*stageFrameHook)();

void ResetStage();
void UpdateStage();
void LoadMapSegments(int file);

Vec2 AddVec2(Vec2 a, Vec2 b);
bool SegmentTouchesCircle(MapSegment segment, Circle circle);
bool SegmentsCross(MapSegment a, MapSegment b);
bool FindMapContacts(const Circle circles[2], MapSegment** floorSegment,
                     MapSegment** wallSegment);

// ---- Battle start and frame ------------------------------------------------

void StartBattle();
void RunBattleFrame();
// The facing rule: player 1 faces right unless it stands right of player 2.
void FaceEachOther();

// ---- Control, melee, specials, shots, drawing -------------------------------

extern const Vec2 slowedWalkLeft, slowedWalkRight;
void UpdateFighterControl(Fighter& fighter);
void UpdateSwordSwing(Fighter& fighter);
void UpdateFistStrike(Fighter& fighter);
void UpdateDashSlash(Fighter& fighter);
void UpdateChargedShot(Fighter& fighter);

struct Rect4 {
    float left, top, right, bottom;
};
extern const Rect4 projectileBounds;
void FireProjectile(Fighter& fighter, Projectile& shot);
void UpdateProjectile(Projectile& shot, Fighter& owner);

void DrawFighter(Fighter& fighter, int* frames);

// ---- Combat, display, computer opponent, round result ------------------------

extern int player1PoisonTicks, player2PoisonTicks;
void ResolveCombat();
void CheckLevelUp(Fighter& fighter);

void DrawLevelUpBanners();
void DrawPortraits();
void DrawStatusDisplay();

void RunComputerOpponent(Fighter& computer);

void EndRound();
void RunRoundResult();
