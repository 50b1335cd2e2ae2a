// The top of the battle screen: level-up banners, portraits, and each
// player's level, hit points and magic points as numbers and bars.
#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/shell.h"

static const int kSkillPhaseMs = 2000;

static void DrawCentred(int x, int y, double scale, int handle) {
    DrawImageRotated(x, y, scale, 0.0, handle, 1, 0);
}

static bool IsSkillLevel(int character, int level) {
    switch (character) {
    case CHAR_HERO:
    case CHAR_WIZARD: return level == 2 || level == 4;
    case CHAR_GOLEM: return level == 3 || level == 5;
    default: return false;
    }
}

static void DrawBanner(const Fighter& fighter, int slot, int levelUpImage) {
    if (fighter.character != CHAR_HERO && fighter.character != CHAR_WIZARD &&
        fighter.character != CHAR_GOLEM)
        return;
    // elapsed < 0 while the window runs; -elapsed is the time remaining.
    int elapsed = ElapsedSinceDeadline(slot);
    if (IsSkillLevel(fighter.character, fighter.level)) {
        // Exactly 2000 ms remaining belongs to neither phase: nothing shows.
        if (elapsed < -kSkillPhaseMs)
            DrawCentred(320, 240, 1.0, levelUpImage);
        else if (elapsed > -kSkillPhaseMs && elapsed < 0)
            DrawCentred(320, 240, 1.0, skillImages[fighter.character * 5 + fighter.level]);
    } else if (elapsed < 0) {
        DrawCentred(320, 240, 1.0, levelUpImage);
    }
}

void DrawLevelUpBanners() {
    DrawBanner(player1, DL_P1_LEVEL_UP, p1LevelUpImage);
    // Both banners sit at the same place; player 2's waits until player 1's
    // window has passed, and may never show if its own ends first.
    if (ElapsedSinceDeadline(DL_P1_LEVEL_UP) > 0)
        DrawBanner(player2, DL_P2_LEVEL_UP, p2LevelUpImage);
}

void DrawPortraits() {
    DrawCentred(105, 35, 0.4, player1Frames[0]);
    DrawCentred(405, 35, 0.4, player2Frames[0]);
}

// One pixel per point, no upper bound. A negative value (player 2 left below
// 0 by a double knock-out) gives an empty bar rather than one drawn backwards.
static void DrawBar(int left, int top, int value, unsigned int colour) {
    int right = value > 0 ? left + value : left;
    DrawRect(left, top, right, top + 17, colour, 1);
}

// One player's half of the top: the numbers at `left` (93 or 393), the
// level 87 px to their right, the bars 47 px to their right.
static void DrawPlayerStatus(const Fighter& fighter, int left, unsigned int colour) {
    DrawTextFormatted(left + 87, 24, colour, "%d ", fighter.level);
    DrawTextFormatted(left, 54, colour, "%d ", fighter.hp);
    DrawTextFormatted(left, 89, colour, "%d ", fighter.mp);
    DrawBar(left + 47, 58, fighter.hp, colour);
    DrawBar(left + 47, 93, fighter.mp, MakeColor(0, 255, 0));
}

void DrawStatusDisplay() {
    // Size and weight only: the style stays whatever the round result last
    // set, so once a round has ended the digits are drawn edged.
    unsigned int red = MakeColor(255, 0, 0);
    SetFontPixelSize(26);
    SetFontWeight(9);
    DrawPlayerStatus(player1, 93, red);
    DrawPlayerStatus(player2, 393, MakeColor(0, 0, 255));
}
