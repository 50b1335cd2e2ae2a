// Levels: seven unguarded hits per current level raise a fighter by one.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

static const int kTopLevel = 5;
static const int kHitsPerLevel = 7;
static const int kBannerMs = 4000;

void CheckLevelUp(Fighter& fighter) {
    // Only an exact count qualifies: two hits of one frame that jump past the
    // mark leave the fighter at its level for the rest of the battle.
    if (fighter.hitsLanded != kHitsPerLevel * fighter.level || fighter.level >= kTopLevel)
        return;
    int level = fighter.level + 1;
    fighter.hp += fighter.hpPerLevel * level;   // added to what is left
    fighter.mp = fighter.mpPerLevel * level;
    fighter.meleeDamage = fighter.meleePerLevel * level;
    fighter.defence = fighter.defencePerLevel * level;
    fighter.level = level;
    fighter.hitsLanded = 0;
    if (fighter.playerNumber == 1) ArmDeadline(DL_P1_LEVEL_UP, kBannerMs);
    else if (fighter.playerNumber == 2) ArmDeadline(DL_P2_LEVEL_UP, kBannerMs);
    PlaySoundHandle(levelUpSound, 1, 1);
}
