// The nine fighter templates a battle start copies from: one per character
// and side. Everything a side shares (start point, keys, timer slots) comes
// from SideRecord; the table below holds what tells the characters apart.
#include "battle/battle.h"

namespace {

enum Side { SIDE_P1, SIDE_P2 };

struct Stats {
    int character, hp, mp, hpPerLevel, mpPerLevel, level, meleeDamage, shotDamage,
        defence;
};

constexpr Fighter SideRecord(Side side, Stats stats) {
    Fighter f{};
    bool first = side == SIDE_P1;
    f.posX = first ? 240.0f : 40.0f;
    f.posY = 400.0f;
    f.facingLeft = first ? 1 : 0;
    f.playerNumber = first ? 1 : 2;
    f.recoverySlot = first ? DL_P1_RECOVER : DL_P2_RECOVER;
    f.shotSlot = first ? DL_P1_SHOT : DL_P2_SHOT;
    f.chargeSlot = first ? DL_P1_CHARGE : DL_P2_CHARGE;
    // Scan codes: A D W S 1 2 for player 1, the arrows , . for player 2.
    f.keyLeft = first ? 30 : 203;
    f.keyRight = first ? 32 : 205;
    f.keyJump = first ? 17 : 200;
    f.keyGuard = first ? 31 : 208;
    f.keyShoot = first ? 2 : 51;
    f.keyAttack = first ? 3 : 52;
    f.walkLeft = Vec2{-120.0f, 0.0f};
    f.walkRight = Vec2{120.0f, 0.0f};
    f.meleePerLevel = 1;
    f.defencePerLevel = 1;

    f.character = stats.character;
    f.hp = stats.hp;
    f.mp = stats.mp;
    f.hpPerLevel = stats.hpPerLevel;
    f.mpPerLevel = stats.mpPerLevel;
    f.level = stats.level;
    f.meleeDamage = stats.meleeDamage;
    f.shotDamage = stats.shotDamage;
    f.defence = stats.defence;
    return f;
}

}  // namespace

// The two sides are not mirror images: player 2's hero guards better than
// player 1's, and the elite heroes trade hit points against defence.
//                                                         character     hp   mp hp/l mp/l lv mel shot def
extern const Fighter heroP1Template =      SideRecord(SIDE_P1, {CHAR_HERO,    50,  15, 10, 10, 1, 2, 1, 1});
extern const Fighter wizardP1Template =    SideRecord(SIDE_P1, {CHAR_WIZARD,  50,  25, 10, 20, 1, 1, 2, 1});
extern const Fighter golemP1Template =     SideRecord(SIDE_P1, {CHAR_GOLEM,   50,  15, 12,  5, 1, 2, 1, 2});
extern const Fighter eliteHeroP1Template = SideRecord(SIDE_P1, {CHAR_HERO,   100, 100, 20, 10, 5, 4, 4, 2});

extern const Fighter heroP2Template =      SideRecord(SIDE_P2, {CHAR_HERO,    50,  15, 10, 10, 1, 2, 1, 2});
extern const Fighter wizardP2Template =    SideRecord(SIDE_P2, {CHAR_WIZARD,  50,  25, 10, 20, 1, 1, 2, 1});
extern const Fighter golemP2Template =     SideRecord(SIDE_P2, {CHAR_GOLEM,   50,  15, 12,  5, 1, 2, 1, 2});
extern const Fighter eliteHeroP2Template = SideRecord(SIDE_P2, {CHAR_HERO,   120, 120, 10, 10, 5, 4, 4, 1});
extern const Fighter bossP2Template =      SideRecord(SIDE_P2, {CHAR_BOSS,   120, 120, 10, 20, 5, 4, 4, 1});
