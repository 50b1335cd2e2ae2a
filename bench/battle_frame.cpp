// Speed of one battle frame (control, motion, drawing calls, combat) for two
// fighters with shots in flight, on the headless backend.
#include <benchmark/benchmark.h>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// Each frame stands for one of 0.017 s.
constexpr int kFrameMs = 17;
// The headless backend records every draw; clear it before it grows large.
constexpr int kClearEvery = 64;

void SetUpBattle() {
    headless::Reset();
    ResetGameState();
    headless::SetClock(100000);
    gameMode = MODE_TWO_PLAYERS;
    sceneState = SCENE_BATTLE;
    // A flat floor under the whole screen; the fighters stand on it.
    mapSegments[0] = MapSegment{0.0f, 440.0f, 640.0f, 440.0f, 0.0f};
    mapSegmentCount = 1;
    player1 = wizardP1Template;
    player2 = golemP2Template;
    player1.posX = 150.0f;
    player2.posX = 490.0f;
    player1.posY = player2.posY = 408.0f;   // feet 6 px above the floor
    for (int i = 0; i < 10; i++) {
        player1Frames[i] = 10 + i;
        player2Frames[i] = 30 + i;
    }
}

// Keeps both shots flying over the fighters' heads, where they never hit,
// and the fighters fit to go on.
void KeepShotsInFlight() {
    if (player1Shot.active == 0)
        player1Shot = Projectile{1, 160.0f, 250.0f, 300.0f, 0.0f, 0, SHOT_SLOWING};
    if (player2Shot.active == 0)
        player2Shot = Projectile{1, 480.0f, 260.0f, -300.0f, 0.0f, 1, SHOT_FIST};
    player1.hp = player2.hp = 50;
    player1.mp = player2.mp = 50;
}

void BM_BattleFrame(benchmark::State& state) {
    SetUpBattle();
    // Let both fighters land first, then measure them standing and swinging.
    for (int i = 0; i < 60; i++) {
        KeepShotsInFlight();
        RunBattleFrame();
        headless::AdvanceClock(kFrameMs);
    }
    headless::ClearRecords();
    if (player1.onGround != 1 || player2.onGround != 1 || player1Shot.active != 1 ||
        player2Shot.active != 1) {
        state.SkipWithError("the battle did not settle: fighters in the air or shots gone");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        KeepShotsInFlight();
        // Swing now and then so the melee step and the attack pose run too.
        bool attack = (frame & 31) < 4;
        headless::SetKey(player1.keyAttack, attack);
        headless::SetKey(player2.keyAttack, attack);
        RunBattleFrame();
        headless::AdvanceClock(kFrameMs);
        if (++frame % kClearEvery == 0) headless::ClearRecords();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleFrame);

}  // namespace

BENCHMARK_MAIN();
