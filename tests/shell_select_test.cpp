// The character select.
#include <gtest/gtest.h>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "tests/support/records.h"

namespace {

// All eight codes differ, so one held key reaches one player unless a test gives both the same
// keys.
enum { P1_LEFT = 30, P1_RIGHT = 32, P1_SHOOT = 2, P1_ATTACK = 3,
       P2_LEFT = 203, P2_RIGHT = 205, P2_SHOOT = 51, P2_ATTACK = 52 };

// Each test enters the select screen through the real switch from the title, then steps it with
// Frame, which runs one pass of RunSelectScene with exactly the keys named. Choices, ready flags,
// sounds and draws are checked between frames.
class ShellSelect : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        openingMusic = 106;
        startSound = 120;
        chargeSound = 121;
        guardSound = 122;
        p1CursorImage = 301;
        p2CursorImage = 302;
        cpuCursorImage = 303;
        selectBackdrops[0] = 210;
        selectBackdrops[1] = 211;
        selectBackdrops[2] = 212;
        Keys(player1, 1, P1_LEFT, P1_RIGHT, P1_SHOOT, P1_ATTACK, CHAR_HERO);
        Keys(player2, 2, P2_LEFT, P2_RIGHT, P2_SHOOT, P2_ATTACK, CHAR_WIZARD);
        // Must not be SCENE_SELECT, or the switch below would return without doing anything.
        sceneState = SCENE_TITLE;
        GoToSelectScene();
        gameMode = MODE_TWO_PLAYERS;
    }
    // Clears the ready flag and the latches along with the new bindings, so the first press
    // afterwards counts as a fresh one.
    static void Keys(Fighter& f, int number, int left, int right, int shoot, int attack,
                     int character) {
        f.playerNumber = number;
        f.keyLeft = left;
        f.keyRight = right;
        f.keyShoot = shoot;
        f.keyAttack = attack;
        f.character = character;
        f.ready = 0;
        f.leftLatch = f.rightLatch = f.shootLatch = f.jumpLatch = 0;
    }
    // Keys do not carry over between calls: a key held for two frames must be named in both, and a
    // call without keys releases everything. Records are cleared before the scene runs, so Plays,
    // Stopped and DrawOf see this frame alone.
    static void Frame(std::initializer_list<int> held = {}) {
        headless::ReleaseAllKeys();
        for (int key : held) headless::SetKey(key, true);
        headless::ClearRecords();
        RunSelectScene();
    }
    // Finds the first draw of a picture, or null if it was not drawn. The pointer refers to the
    // recorder's own list, so read it before the next Frame clears that list.
    static const headless::DrawCall* DrawOf(int handle) {
        for (const headless::DrawCall& d : headless::Draws())
            if (d.handle == handle) return &d;
        return nullptr;
    }
    static int Plays(int handle) { return records::PlaysOf(handle); }
    static bool Stopped(int handle) {
        for (const headless::SoundCall& s : headless::Sounds())
            if (s.op == headless::SND_STOP && s.handle == handle) return true;
        return false;
    }
};

// A press moves one step, wrapping at both ends: right from the golem gives the hero, left from
// the hero gives the golem. The cursor sits at 320 + 128 * character, so the hero is at 320 and
// the wizard at 448.
TEST_F(ShellSelect, CursorsCycleThroughTheThreeFighters) {
    struct Case {
        int from, key, to;
    } cases[] = {
        {CHAR_HERO, P1_RIGHT, CHAR_WIZARD},
        {CHAR_GOLEM, P1_RIGHT, CHAR_HERO},
        {CHAR_HERO, P1_LEFT, CHAR_GOLEM},
        {CHAR_WIZARD, P1_LEFT, CHAR_HERO},
        // The boss (left over from a story given up) steps into the cycle.
        {CHAR_BOSS, P1_LEFT, CHAR_GOLEM},
        {CHAR_BOSS, P1_RIGHT, CHAR_HERO},
    };
    for (const Case& c : cases) {
        player1.character = c.from;
        // Releases the key of the previous case, so that the press in the next frame is not taken
        // for a held one.
        Frame();
        Frame({c.key});
        EXPECT_EQ(player1.character, c.to) << c.from << " key " << c.key;
        EXPECT_EQ(Plays(120), 1);
        Frame({c.key});   // held: one step only
        EXPECT_EQ(player1.character, c.to);
        ASSERT_NE(DrawOf(301), nullptr);
        EXPECT_EQ(DrawOf(301)->x, 320 + 128 * c.to);
        EXPECT_EQ(DrawOf(301)->y, 240);
    }
}

// Fixes the drawing order as well: backdrop, player 1's cursor, then player 2's. Against the
// computer the third picture is the computer's cursor, 303, instead of 302.
TEST_F(ShellSelect, CursorPicturesAndBackdropFollowTheMode) {
    struct Case {
        int mode, backdrop, p2Cursor;
    } cases[] = {
        {MODE_VS_COMPUTER, 210, 303},
        {MODE_TWO_PLAYERS, 211, 302},
    };
    for (const Case& c : cases) {
        gameMode = c.mode;
        Frame();
        const std::vector<headless::DrawCall>& d = headless::Draws();
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(d[0].handle, c.backdrop);
        EXPECT_EQ(d[0].x, 320);
        EXPECT_EQ(d[1].handle, 301);
        EXPECT_EQ(d[1].x, 320);   // hero
        EXPECT_EQ(d[2].handle, c.p2Cursor);
        EXPECT_EQ(d[2].x, 448);   // wizard
    }
    // A boss left on player 2 is drawn where it stands, off the screen.
    gameMode = MODE_VS_COMPUTER;
    player2.character = CHAR_BOSS;
    Frame();
    ASSERT_NE(DrawOf(303), nullptr);
    // Four steps of 128 to the right of the hero's 320. The position is not limited to the three
    // selectable places.
    EXPECT_EQ(DrawOf(303)->x, 832);
}

// Player 2's right key is held during the frame, yet the wizard stays, because a player who counts
// as ready cannot move.
TEST_F(ShellSelect, StoryModeDrawsOnlyPlayerOneAndCountsPlayerTwoReady) {
    gameMode = MODE_STORY;
    Frame({P2_RIGHT});
    EXPECT_EQ(player2.ready, 1);
    EXPECT_EQ(player2.character, CHAR_WIZARD);
    ASSERT_NE(DrawOf(212), nullptr);
    EXPECT_EQ(DrawOf(212)->x, 320);
    EXPECT_EQ(DrawOf(302), nullptr);
    EXPECT_EQ(DrawOf(303), nullptr);
}

// Neither player has confirmed, so Space alone overrides the ready check, and the mode decides
// between story and battle.
TEST_F(ShellSelect, SpaceStartsAtOnceUnconfirmed) {
    struct Case {
        int mode, scene;
    } cases[] = {
        {MODE_STORY, SCENE_STORY},
        {MODE_VS_COMPUTER, SCENE_BATTLE},
        {MODE_TWO_PLAYERS, SCENE_BATTLE},
    };
    for (const Case& c : cases) {
        // Run again for each case, because the previous one has left the select screen and set the
        // Space latch.
        SetUp();
        gameMode = c.mode;
        Frame();
        EXPECT_EQ(sceneState, SCENE_SELECT);
        Frame({KEY_SPACE});
        EXPECT_EQ(sceneState, c.scene) << "mode " << c.mode;
        EXPECT_EQ(confirmKeyLatch, 1);
    }
}

// The ready flags are tested before the keys of the same frame can set them, so a confirmation
// takes effect one frame later.
TEST_F(ShellSelect, ConfirmationsStartInTheNextFrame) {
    struct Case {
        int mode;
        std::initializer_list<int> confirm;
        int scene;
    } cases[] = {
        {MODE_TWO_PLAYERS, {P1_ATTACK, P2_ATTACK}, SCENE_BATTLE},
        {MODE_VS_COMPUTER, {P1_ATTACK, P2_ATTACK}, SCENE_BATTLE},
        // Player 2 counts as ready in the story.
        {MODE_STORY, {P1_ATTACK}, SCENE_STORY},
    };
    for (const Case& c : cases) {
        SetUp();
        gameMode = c.mode;
        Frame();
        Frame(c.confirm);
        EXPECT_EQ(player1.ready, 1);
        // One charge sound for each player who confirms: two in the first two cases, one in the
        // story.
        EXPECT_EQ(Plays(121), (int)c.confirm.size());
        EXPECT_EQ(sceneState, SCENE_SELECT) << "mode " << c.mode;
        Frame();
        EXPECT_EQ(sceneState, c.scene) << "mode " << c.mode;
    }
}

TEST_F(ShellSelect, OneConfirmationDoesNotStartTwoPlayers) {
    Frame();
    Frame({P1_ATTACK});
    // Several idle frames, so that a start delayed by a frame or two would be noticed too.
    for (int i = 0; i < 3; i++) Frame();
    EXPECT_EQ(sceneState, SCENE_SELECT);
    EXPECT_EQ(player2.ready, 0);
}

// While the latch is 1, two ready players do not start the game, and the latch is not cleared as
// long as both stay ready. Cancelling breaks this: with player 1 no longer ready, a frame without
// Space sets the latch to 0, and the next confirmation works as usual.
TEST_F(ShellSelect, ConfirmedWhileSpaceLatchIsSetStartsNothingUntilACancel) {
    gameMode = MODE_STORY;
    confirmKeyLatch = 1;   // the Space that left the title, still held
    Frame({KEY_SPACE});
    Frame({KEY_SPACE, P1_ATTACK});
    for (int i = 0; i < 3; i++) Frame();   // Space released, both ready
    EXPECT_EQ(sceneState, SCENE_SELECT);
    EXPECT_EQ(confirmKeyLatch, 1);
    // Held for one frame only, as a second frame would lead back to the title.
    Frame({P1_SHOOT});                      // a one-frame cancel
    EXPECT_EQ(player1.ready, 0);
    EXPECT_EQ(Plays(122), 1);
    Frame();                                // clears the latch
    EXPECT_EQ(confirmKeyLatch, 0);
    EXPECT_EQ(sceneState, SCENE_SELECT);
    Frame({P1_ATTACK});
    Frame();
    EXPECT_EQ(sceneState, SCENE_STORY);
}

// The shoot key is not latched here. The first frame withdraws the confirmation, and the next one,
// with the key still down, finds nobody confirmed and leaves.
TEST_F(ShellSelect, ShootKeyCancelsThenLeadsBackToTheTitle) {
    Frame();
    Frame({P1_ATTACK});
    Frame({P1_SHOOT});
    EXPECT_EQ(player1.ready, 0);
    EXPECT_EQ(sceneState, SCENE_SELECT);
    EXPECT_EQ(Plays(122), 1);
    EXPECT_FALSE(Stopped(106));
    Frame({P1_SHOOT});   // still held: back to the title
    EXPECT_EQ(sceneState, SCENE_TITLE);
    // Counts this frame only, so the guard sound has now played twice in all.
    EXPECT_EQ(Plays(122), 1);
    // GoToTitleScene itself does not stop the opening music, so the select scene has to do it when
    // going back.
    EXPECT_TRUE(Stopped(106));
    EXPECT_EQ(sceneMusicStarted, 0);
}

// Either player can go back; here it is player 2. The scene changes at once, but the rest of the
// frame still runs.
TEST_F(ShellSelect, ShootKeyUnconfirmedGoesBackInThatFrame) {
    Frame();
    Frame({P2_SHOOT});
    EXPECT_EQ(sceneState, SCENE_TITLE);
    EXPECT_EQ(Plays(122), 1);
    EXPECT_TRUE(Stopped(106));
    // The cursors are drawn in that frame as well.
    EXPECT_NE(DrawOf(301), nullptr);
    EXPECT_NE(DrawOf(302), nullptr);
}

TEST_F(ShellSelect, ConfirmedPlayerIgnoresMoves) {
    Frame();
    Frame({P1_ATTACK});
    Frame();
    Frame({P1_RIGHT});
    EXPECT_EQ(player1.character, CHAR_HERO);
    EXPECT_EQ(Plays(120), 0);
}

// The flag alone decides; the scene does not ask whether a track is really playing. With 1 nothing
// starts, with 0 the opening music starts and the flag becomes 1.
TEST_F(ShellSelect, MusicStartsOnlyWhenNoSceneMusicIsRunning) {
    sceneMusicStarted = 1;   // from the title, or a round outside the story
    Frame();
    EXPECT_EQ(Plays(106), 0);
    sceneMusicStarted = 0;   // from the continue screen
    Frame();
    EXPECT_EQ(Plays(106), 1);
    EXPECT_EQ(headless::Sounds()[0].type, 3);
    EXPECT_EQ(sceneMusicStarted, 1);
}

// Both records hold player 1's keys but keep separate latches, so one press steps each cursor
// once: hero to wizard and wizard to golem. One attack press likewise confirms both.
TEST_F(ShellSelect, BothCursorsAnswerToPlayerOneAfterARoundAgainstTheComputer) {
    // What the round result leaves in player 2's record.
    Keys(player2, 2, P1_LEFT, P1_RIGHT, P1_SHOOT, P1_ATTACK, CHAR_WIZARD);
    Frame();
    Frame({P1_RIGHT});
    EXPECT_EQ(player1.character, CHAR_WIZARD);
    EXPECT_EQ(player2.character, CHAR_GOLEM);
    Frame();
    Frame({P1_ATTACK});
    EXPECT_EQ(player1.ready, 1);
    EXPECT_EQ(player2.ready, 1);
}

}  // namespace
