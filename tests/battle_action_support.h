// Shared set-up for the fighter action tests: a fresh headless backend and
// game state, two fighters from their templates and a running clock.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/battle_setup.h"
#include "tests/support/records.h"

namespace action {

// Player 1's keys.
constexpr int kA = 30, kD = 32, kW = 17, kS = 31, k1 = 2, k2 = 3;
// Far enough from 0 that an unarmed deadline has long passed.
constexpr int kStartClock = 100000;

inline void Hold(int code) { headless::SetKey(code, true); }
inline void Release(int code) { headless::SetKey(code, false); }

inline std::vector<headless::DrawCall> ImageDraws() {
    std::vector<headless::DrawCall> out;
    for (const headless::DrawCall& d : headless::Draws())
        if (d.op == headless::OP_IMAGE_ROTATED || d.op == headless::OP_IMAGE) out.push_back(d);
    return out;
}

using records::PlaysOf;

// Puts the fighter into a computer-driven player 2: key codes 0, virtual keys.
inline void MakeComputerDriven(Fighter& f) {
    f.keyLeft = f.keyRight = f.keyJump = f.keyGuard = f.keyShoot = f.keyAttack = 0;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        battlesetup::FreshHeroes();
        gameMode = MODE_TWO_PLAYERS;
        player1.posX = 200.0f;
        player1.posY = 300.0f;
        player2.posX = 400.0f;
        player2.posY = 300.0f;
        headless::SetClock(kStartClock);
        fireSound = 901;
        chargeSound = 902;
    }

    // One frame of control with the clock moving on by a 0.017 s frame.
    static void Frame(Fighter& f, int advanceMs = 17) {
        UpdateFighterControl(f);
        headless::AdvanceClock(advanceMs);
    }
};

}  // namespace action
