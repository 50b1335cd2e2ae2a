// Starting a battle: templates and frames per side, sounds, the computer's
// set-up and the stage reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

// Runs StartBattle from the select screen and checks the copied fighter record, the frame handles,
// the sounds, the computer's set-up and the scene change. A test sets character, held keys and
// game mode first, because StartBattle chooses from them before it overwrites the records. Sounds
// and frames are made-up handles, so a value found later tells where it came from. A recording
// hook stands in for the stage reset and notes some globals at the moment of the call, which lets
// the tests check the order of the steps.
enum : int {
    START = 1, FIRE, BATTLE_MUSIC, BOSS_MUSIC, OPENING, THEME_OPENING, THEME_CH3, THEME_FINALE
};

// What the stage-reset hook saw when it was called.
int hookCalls;
int sceneAtHook;
int player1HpAtHook;
int player2KeyAtHook;
// Copies the values instead of checking them here, since StartBattle goes on to change the scene
// after this call. It places nobody, so positions stay as the template copy left them.
void RecordingStageReset() {
    hookCalls++;
    sceneAtHook = sceneState;
    player1HpAtHook = player1.hp;
    player2KeyAtHook = player2.keyLeft;
}

class BattleStart : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        // The sets lie 100 apart and count up, so a handle names both set and index: 503 is entry
        // 3 of the elite hero.
        for (int i = 0; i < 9; i++) {
            heroFrames[i] = 100 + i;
            wizardFrames[i] = 200 + i;
            bossFrames[i] = 400 + i;
            eliteHeroFrames[i] = 500 + i;
        }
        // The golem has ten frames where the other sets have nine, which is why this loop is
        // separate.
        for (int i = 0; i < 10; i++) golemFrames[i] = 300 + i;
        startSound = START;
        fireSound = FIRE;
        battleMusic = BATTLE_MUSIC;
        bossBattleMusic = BOSS_MUSIC;
        openingMusic = OPENING;
        storyThemeOpening = THEME_OPENING;
        storyThemeChapter3 = THEME_CH3;
        storyThemeFinale = THEME_FINALE;
        hookCalls = 0;
        // -1 stands for a hook that was not called; 0 would not do, because 0 is the expected key
        // in a game against the computer.
        sceneAtHook = player1HpAtHook = player2KeyAtHook = -1;
        stageResetHook = &RecordingStageReset;
        sceneState = SCENE_SELECT;
        gameMode = MODE_TWO_PLAYERS;
    }

    // Keeps the order of the calls and leaves out the stops, so front() is the first sound that
    // was really started.
    static std::vector<int> Played() {
        std::vector<int> handles;
        for (const headless::SoundCall& s : headless::Sounds())
            if (s.op == headless::SND_PLAY) handles.push_back(s.handle);
        return handles;
    }
};

// One start for one side. The golem row with 300 and 10, for example, expects entries 0 to 9 to
// hold 300 to 309.
struct SideCase {
    const char* what;
    int character;
    int heldKey;          // 0 = none
    const Fighter* expected;
    int firstFrame;       // handle of entry 0
    int frameCount;
};

// A copy is whole: compare every field the stage reset does not set.
void ExpectCopyOf(const Fighter& actual, const Fighter& expected) {
    Fighter a = actual, e = expected;
    a.posX = a.posY = a.velX = a.velY = 0;
    e.posX = e.posY = e.velX = e.velY = 0;
    EXPECT_EQ(std::memcmp(&a, &e, sizeof a), 0) << "hp " << actual.hp << " level " << actual.level;
}

// The held key matters only for the hero: with S down he gets the elite record and frames, while
// the wizard keeps his normal ones.
TEST_F(BattleStart, Player1GetsTheTemplateAndFramesOfTheChosenCharacter) {
    const SideCase cases[] = {
        {"hero", CHAR_HERO, 0, &heroP1Template, 100, 9},
        {"hero holding S", CHAR_HERO, 31, &eliteHeroP1Template, 500, 9},
        {"wizard holding S", CHAR_WIZARD, 31, &wizardP1Template, 200, 9},
        {"golem", CHAR_GOLEM, 0, &golemP1Template, 300, 10},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler shows which entries were written; after a character with nine frames, entry 9
        // must still be -7.
        for (int& h : player1Frames) h = -7;
        player1 = heroP1Template;
        player1.character = c.character;
        // These leftovers from the select screen and an earlier fight have to disappear with the
        // copy, as the template has ready 0 and full hp.
        player1.ready = 1;
        player1.hp = 3;
        headless::ReleaseAllKeys();
        if (c.heldKey) headless::SetKey(c.heldKey, true);
        StartBattle();
        ExpectCopyOf(player1, *c.expected);
        for (int i = 0; i < c.frameCount; i++) EXPECT_EQ(player1Frames[i], c.firstFrame + i);
        if (c.frameCount == 9) {
            EXPECT_EQ(player1Frames[9], -7);
        }
    }
}

TEST_F(BattleStart, Player2GetsItsTemplateFramesAndFireSound) {
    struct Case {
        SideCase side;
        bool fireSound;
    } cases[] = {
        {{"hero", CHAR_HERO, 0, &heroP2Template, 100, 9}, true},
        {{"hero holding Down", CHAR_HERO, 208, &eliteHeroP2Template, 500, 9}, false},
        {{"hero holding S", CHAR_HERO, 31, &heroP2Template, 100, 9}, true},
        {{"wizard", CHAR_WIZARD, 0, &wizardP2Template, 200, 9}, true},
        {{"golem", CHAR_GOLEM, 0, &golemP2Template, 300, 10}, true},
        {{"boss holding Down", CHAR_BOSS, 208, &bossP2Template, 400, 9}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.what);
        player1.character = CHAR_WIZARD;   // never elite, whatever is held
        player2 = heroP2Template;          // arrow keys, as before any game against the computer
        player2.character = c.side.character;
        headless::ReleaseAllKeys();
        if (c.side.heldKey) headless::SetKey(c.side.heldKey, true);
        // Drops the sounds of the previous case, which would otherwise be counted again below.
        headless::ClearRecords();
        StartBattle();
        ExpectCopyOf(player2, *c.side.expected);
        for (int i = 0; i < c.side.frameCount; i++)
            EXPECT_EQ(player2Frames[i], c.side.firstFrame + i);

        std::vector<int> played = Played();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), START);
        int fires = 0;
        // The comparison adds 1 for each match, so the sum is the number of times the sound was
        // started.
        for (int h : played) fires += h == FIRE;
        EXPECT_EQ(fires, c.fireSound ? 1 : 0);
    }
}

// The elite choice for player 2 goes by the guard code in its record at the time of the call. That
// is 31 here, so S counts for both sides, and the check has to come before the template copy puts
// 208 back.
TEST_F(BattleStart, AfterAGameAgainstTheComputerSMakesBothHeroesElite) {
    // The round result leaves player 1's codes with player 2.
    player1.character = CHAR_HERO;
    player2.character = CHAR_HERO;
    player2.keyLeft = 30; player2.keyRight = 32; player2.keyJump = 17;
    player2.keyGuard = 31; player2.keyShoot = 2; player2.keyAttack = 3;
    headless::SetKey(31, true);
    StartBattle();
    EXPECT_EQ(player1.level, 5);
    EXPECT_EQ(player1.hp, 100);
    EXPECT_EQ(player2.level, 5);
    EXPECT_EQ(player2.hp, 120);
    EXPECT_EQ(player2.keyLeft, 203);   // the copy brings the arrows back
    EXPECT_EQ(player2.keyGuard, 208);
}

// The golem template brings the arrow codes with it, so the keys must be cleared after the copy;
// clearing them earlier would be undone.
TEST_F(BattleStart, AgainstTheComputerNoKeyDrivesPlayer2) {
    gameMode = MODE_VS_COMPUTER;
    player2.character = CHAR_GOLEM;
    aiScratch.aiActionPending = aiScratch.aiModeArmed = 1;
    StartBattle();
    EXPECT_EQ(player2.keyLeft, 0);
    EXPECT_EQ(player2.keyRight, 0);
    EXPECT_EQ(player2.keyJump, 0);
    EXPECT_EQ(player2.keyGuard, 0);
    EXPECT_EQ(player2.keyShoot, 0);
    EXPECT_EQ(player2.keyAttack, 0);
    EXPECT_EQ(aiScratch.aiActionPending, 0);
    EXPECT_EQ(aiScratch.aiModeArmed, 0);
    EXPECT_EQ(player1.keyLeft, 30);
    // Cleared before the stage reset runs.
    EXPECT_EQ(player2KeyAtHook, 0);
}

TEST_F(BattleStart, TwoPlayerBattlesLeaveTheComputerStateAlone) {
    aiScratch.aiActionPending = aiScratch.aiModeArmed = 1;
    StartBattle();
    EXPECT_EQ(aiScratch.aiActionPending, 1);
    EXPECT_EQ(aiScratch.aiModeArmed, 1);
    EXPECT_EQ(player2.keyLeft, 203);
}

TEST_F(BattleStart, OpeningModeIsDrawnFromTheCurrentSecond) {
    for (long base : {1000L, 1001L, 1002L, 1003L, 1004L, 1005L}) {
        headless::SetCalendarBase(base);
        // Repeats the draw the test expects: seed with the current time, take one number, modulo
        // 2. The rand call here uses up the first number, so StartBattle has to seed again itself
        // to arrive at the same one.
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        int expected = std::rand() % 2;
        aiMode = AI_RUSH;
        StartBattle();
        EXPECT_EQ(aiMode, expected) << base;
    }
}

TEST_F(BattleStart, SoundsStageResetAndScene) {
    deadlines[DL_P1_LEVEL_UP] = 4321;
    player1.hp = 1;
    StartBattle();

    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(sceneAtHook, SCENE_SELECT);   // the scene switches after the reset
    // hp was 1 before the call, so 50 at the hook proves that the copy came first.
    EXPECT_EQ(player1HpAtHook, 50);         // and the reset sees the copied records
    EXPECT_EQ(sceneState, SCENE_BATTLE);
    EXPECT_EQ(deadlines[DL_P1_LEVEL_UP], 4321);   // timers run on between battles

    std::vector<int> stopped;
    for (const headless::SoundCall& s : headless::Sounds())
        if (s.op == headless::SND_STOP) stopped.push_back(s.handle);
    // The battle music is stopped as well, although it starts again right after. Both lists are
    // sorted because the order of the stops does not matter, but a missing or doubled stop still
    // fails.
    std::vector<int> six = {OPENING, BATTLE_MUSIC, BOSS_MUSIC, THEME_OPENING, THEME_CH3, THEME_FINALE};
    std::sort(stopped.begin(), stopped.end());
    std::sort(six.begin(), six.end());
    EXPECT_EQ(stopped, six);

    // The music must be the last call; a stop after it would silence the battle.
    const headless::SoundCall& last = headless::Sounds().back();
    EXPECT_EQ(last.op, headless::SND_PLAY);
    EXPECT_EQ(last.handle, BATTLE_MUSIC);
    EXPECT_EQ(last.type, 3);
    EXPECT_EQ(last.restart, 1);
    EXPECT_EQ(headless::Sounds().front().handle, START);
    EXPECT_EQ(headless::Sounds().front().type, 1);
}

TEST_F(BattleStart, TheBossFightsToItsOwnMusic) {
    gameMode = MODE_VS_COMPUTER;
    player2.character = CHAR_BOSS;
    StartBattle();
    const headless::SoundCall& last = headless::Sounds().back();
    EXPECT_EQ(last.handle, BOSS_MUSIC);
    EXPECT_EQ(last.type, 3);
    // Looking only at the last sound would miss the normal music being started before the boss's.
    for (int h : Played()) EXPECT_NE(h, BATTLE_MUSIC);
}

// A hero copies nine entries, so entry 9 keeps the golem's 300 + 9 = 309. It has a meaning only
// while the character is a golem.
TEST_F(BattleStart, AGolemLeavesItsTenthFrameForTheNextHero) {
    player1.character = CHAR_GOLEM;
    StartBattle();
    EXPECT_EQ(player1Frames[9], 309);
    player1.character = CHAR_HERO;
    StartBattle();
    for (int i = 0; i < 9; i++) EXPECT_EQ(player1Frames[i], 100 + i);
    EXPECT_EQ(player1Frames[9], 309);
}

TEST_F(BattleStart, CharactersOutsideTheTableNeverCopyGarbage) {
    // One past the boss: a plain hero record in the elite frames.
    player2.character = 5;
    StartBattle();
    EXPECT_EQ(player2.character, CHAR_HERO);
    EXPECT_EQ(player2.hp, 50);
    EXPECT_EQ(player2Frames[0], 500);

    // Anything else keeps the record from before.
    player2.hp = 33;
    // Set after the first start, so the 500 below is the handle which that start left in the
    // frames.
    player2.character = 3;
    StartBattle();
    EXPECT_EQ(player2.hp, 33);
    EXPECT_EQ(player2.character, 3);
    EXPECT_EQ(player2Frames[0], 500);
}

// ResetBattleState takes the recording hook out again, so this start runs ResetStage, which places
// the fighters whether or not it can read a stage file.
TEST_F(BattleStart, TheRealStageResetPlacesBothFighters) {
    ResetBattleState();   // the real hooks again
    StartBattle();
    EXPECT_EQ(player1.posX, 200.0f);
    EXPECT_EQ(player1.posY, 40.0f);
    EXPECT_EQ(player2.posX, 400.0f);
    EXPECT_EQ(player2.posY, 40.0f);
}

}  // namespace
