// Landing at every frame length up to the cap, on floors of every slope: a
// long frame carries a fall further than the band in which a floor is
// found, and must still land on that floor; short frames move exactly as
// they always did. (Whole games with stalls at the landing: the arena
// landing test.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"

namespace {

const float kFootBelowCentre = 26.0f;
const float kFallCap = 400.0f;

class Landing : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::EmptyStageBattle();
        Park(player2, 560.0f, -400.0f, 0.0f);   // far above, out of the way
    }

    static void Park(Fighter& f, float x, float y, float velX) {
        f.posX = x;
        f.posY = y;
        f.velX = velX;
        f.velY = kFallCap;
        f.jumping = 1;
    }

    // How far the feet are above the floor line at the fighter's x
    // (negative: below it).
    static float FeetAbove(const MapSegment& floor, const Fighter& f) {
        float lineY = floor.y1 + (f.posX - floor.x1) * (floor.y2 - floor.y1) / (floor.x2 - floor.x1);
        return lineY - (f.posY + kFootBelowCentre);
    }
};

struct FloorCase {
    const char* name;
    MapSegment floor;
};

// Flat ground, a gentle and a steep slope either way, a narrow platform.
const FloorCase kFloors[] = {
    {"flat", {0, 400, 640, 400, 0}},
    {"rising_30", {0, 500, 640, 130.5f, 0}},
    {"falling_30", {0, 130.5f, 640, 500, 0}},
    {"rising_60", {150, 573, 250, 400, 0}},
    {"falling_60", {150, 400, 250, 573, 0}},
    {"platform", {170, 400, 230, 400, 0}},
};

TEST_F(Landing, AFallLandsOnTheFloorAtEveryFrameLengthUpToTheCap) {
    const float frameLengths[] = {0.017f, 0.02f, 0.025f, 0.03f};
    const float walkSpeeds[] = {-120.0f, 0.0f, 120.0f};
    for (const FloorCase& fc : kFloors) {
        for (float dt : frameLengths) {
            for (float velX : walkSpeeds) {
                // Start heights a tenth of a px apart cover every phase of
                // the last step before the floor.
                for (int tenth = 0; tenth < 130; tenth++) {
                    SetUp();
                    battlesetup::AddSegment(fc.floor.x1, fc.floor.y1, fc.floor.x2, fc.floor.y2);
                    const MapSegment& floor = mapSegments[0];
                    frameSeconds = dt;
                    Park(player1, 200.0f, 0.0f, velX);
                    player1.posY = floor.y1 + (200.0f - floor.x1) * (floor.y2 - floor.y1) /
                                                  (floor.x2 - floor.x1) -
                                   kFootBelowCentre - 20.0f - tenth * 0.1f;
                    int frames = 0;
                    while (player1.onGround == 0 && frames < 30) {
                        RunBattleFrame();
                        frames++;
                    }
                    SCOPED_TRACE(std::string(fc.name) + " dt " + std::to_string(dt) + " velX " +
                                 std::to_string(velX) + " start " + std::to_string(tenth));
                    ASSERT_EQ(player1.onGround, 1) << "fell through, feet at "
                                                   << FeetAbove(floor, player1);
                    // Once down it stays down, at rest, where it touched.
                    float restY = player1.posY;
                    RunBattleFrame();
                    ASSERT_EQ(player1.onGround, 1);
                    ASSERT_EQ(player1.jumping, 0);
                    ASSERT_EQ(player1.velY, 0.0f);
                    ASSERT_EQ(player1.posY, restY);
                }
            }
        }
    }
}

TEST_F(Landing, MovesOfAtMostOneFootRadiusAreTheSameArithmeticAsEver) {
    // A 60 Hz frame while walking, and a capped fall straight down at 0.02 s,
    // move the feet less than 8 px: no floor can be skipped, and every frame
    // is the plain step, through the whole fall.
    struct Case {
        float dt, velX;
    };
    for (Case c : {Case{0.017f, 120.0f}, Case{0.016f, -120.0f}, Case{0.02f, 0.0f}}) {
        SetUp();
        battlesetup::AddSegment(0, 400, 640, 400);
        frameSeconds = c.dt;
        Park(player1, 200.0f, 300.0f, c.velX);
        for (int frames = 0; player1.onGround == 0 && frames < 100; frames++) {
            float x = player1.posX + player1.velX * frameSeconds;
            float y = player1.posY + kFallCap * frameSeconds;
            RunBattleFrame();
            if (player1.onGround == 1) break;
            ASSERT_EQ(player1.posX, x) << c.dt;
            ASSERT_EQ(player1.posY, y) << c.dt;
        }
        EXPECT_EQ(player1.onGround, 1) << c.dt;
    }
}

TEST_F(Landing, ALongFrameBesideAPlatformStillFallsPastIt) {
    // Looking along the way finds only floors the feet really pass over.
    battlesetup::AddSegment(300, 400, 400, 400);
    frameSeconds = 0.03f;
    Park(player1, 200.0f, 300.0f, 0.0f);
    for (int i = 0; i < 20; i++) RunBattleFrame();
    EXPECT_EQ(player1.onGround, 0);
    EXPECT_GT(player1.posY + kFootBelowCentre, 400.0f);
}

}  // namespace
