// Player 1 walks, jumps, swings and shoots in a two-player battle, played
// through the replay runner on the real game and its generated media.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tools/replay/replay.h"

namespace {

const std::string kBuild = TARNHOLLOW_BINARY_DIR;

// Title: Down twice for two players; the select screen: player 1 confirms
// the hero, Space starts. The fighters have landed well before frame 250.
const char* kScript =
    "frame 10 tap DOWN 2\n"
    "frame 20 tap DOWN 2\n"
    "frame 40 tap SPACE 2\n"
    "frame 60 tap 2 2\n"
    "frame 70 tap SPACE 2\n"
    "frame 250 down A\n"   // walk left for 30 frames
    "frame 280 up A\n"
    "frame 300 tap W 2\n"  // jump
    "frame 400 tap 2 3\n"  // swing
    "frame 450 tap 1 3\n"  // shoot at player 2
    "end 560\n";

struct Snapshot {
    int scene = -1;
    float frameSeconds = 0;
    Fighter p1{}, p2{};
    Projectile shot{};
    bool shotDrawn = false;
};

class ActionReplay : public replay::MediaFixture {
protected:
    void SetUp() override {
        replay::MediaFixture::SetUp();
        if (HasFatalFailure()) return;
        std::vector<Snapshot>& out = frames;
        ReplayOptions options;
        options.baseDir = kBuild;
        options.calendarBase = 1700000000;
        options.onFrame = [&out](int, const std::string&) {
            Snapshot s;
            s.scene = sceneState;
            s.frameSeconds = frameSeconds;
            s.p1 = player1;
            s.p2 = player2;
            s.shot = player1Shot;
            for (const headless::DrawCall& d : headless::Draws())
                if (d.op == headless::OP_IMAGE_ROTATED && d.handle == plainShotImage && d.drawn &&
                    d.x == (int)player1Shot.posX)
                    s.shotDrawn = true;
            out.push_back(s);
        };
        result = RunReplayScript(kScript, options);
    }
    ReplayResult result;
    std::vector<Snapshot> frames;
};

TEST_F(ActionReplay, PlayerOneWalksJumpsSwingsAndShoots) {
    ASSERT_TRUE(result.scriptOk) << result.error;
    ASSERT_EQ(frames.size(), 560u);
    const Snapshot& before = frames[249];
    ASSERT_EQ(before.scene, SCENE_BATTLE);
    ASSERT_EQ(before.p1.onGround, 1);
    ASSERT_FLOAT_EQ(before.p1.posX, 200.0f);

    // Walking: exactly the walk impulse on the ground, no acceleration.
    for (int f = 250; f < 280; f++) {
        SCOPED_TRACE(f);
        EXPECT_FLOAT_EQ(frames[f].p1.moveX, -120.0f);
        // frameSeconds as the previous frame's end stored it is this frame's step.
        EXPECT_NEAR(frames[f].p1.posX,
                    frames[f - 1].p1.posX - 120.0f * frames[f - 1].frameSeconds, 1e-3f);
    }
    float walkedTo = frames[279].p1.posX;
    EXPECT_NEAR(walkedTo, 140.0f, 0.01f);
    EXPECT_FLOAT_EQ(frames[280].p1.moveX, 0.0f);
    EXPECT_FLOAT_EQ(frames[299].p1.posX, walkedTo);

    // The jump: one impulse, up and down again, straight (taken standing).
    EXPECT_EQ(frames[300].p1.jumping, 1);
    EXPECT_FLOAT_EQ(frames[300].p1.moveY, -280.0f);
    EXPECT_FLOAT_EQ(frames[301].p1.moveY, 0.0f) << "a held jump key jumps once";
    float top = frames[300].p1.posY;
    int landed = -1;
    for (int f = 300; f < 400 && landed < 0; f++) {
        if (frames[f].p1.posY < top) top = frames[f].p1.posY;
        if (frames[f].p1.jumping == 0) landed = f;
        EXPECT_FLOAT_EQ(frames[f].p1.posX, walkedTo);
    }
    EXPECT_LT(top, frames[299].p1.posY - 60.0f);
    ASSERT_GT(landed, 300);
    EXPECT_EQ(frames[landed].p1.onGround, 1);

    // The swing: about a quarter second, facing player 2 to the right.
    int swingFrames = 0;
    for (int f = 400; f < 440; f++) swingFrames += frames[f].p1.attacking;
    EXPECT_GE(swingFrames, 14);
    EXPECT_LE(swingFrames, 16);
    const Snapshot& last = frames[400 + swingFrames - 1];
    EXPECT_NEAR(last.p1.weaponLine.x2 - last.p1.posX, 74.0f, 0.5f);
    const Snapshot& after = frames[400 + swingFrames + 1];
    EXPECT_FLOAT_EQ(after.p1.weaponLine.x2, after.p1.posX) << "idle blade touches nothing";
    EXPECT_EQ(frames[439].p2.hp, 50) << "player 2 stands out of reach";

    // The shot: paid for, drawn every frame as it flies right, and it hits.
    EXPECT_EQ(frames[449].p1.mp, 15);
    EXPECT_EQ(frames[450].p1.mp, 13);
    EXPECT_EQ(frames[452].p1.mp, 13) << "held shoot key fires once";
    int hitFrame = -1;
    for (int f = 450; f < 560 && hitFrame < 0; f++) {
        SCOPED_TRACE(f);
        if (frames[f].p2.hp < 50) {
            hitFrame = f;
            break;
        }
        EXPECT_EQ(frames[f].shot.active, 1);
        EXPECT_TRUE(frames[f].shotDrawn);
        if (f > 450) {
            EXPECT_GT(frames[f].shot.posX, frames[f - 1].shot.posX + 4.5f);
        }
    }
    ASSERT_GT(hitFrame, 450);
    EXPECT_EQ(frames[hitFrame].p2.hp, 49);
    EXPECT_EQ(frames[hitFrame].shot.active, 0);
}

}  // namespace
