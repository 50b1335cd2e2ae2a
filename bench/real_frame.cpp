// One frame of a battle against the computer with the real library, paced
// by the present: pump, clear, the battle frame with its status display,
// present. The counters give the frame rate held and the spread of frame
// times (from the end of one present to the end of the next, as the game's
// own frame clock takes them). Needs a display (bench/run_real.sh starts
// Xvfb) and the media folder beside the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "battle/battle.h"
#include "bench/resident.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace {

bool StartOnce() {
    static int started = 0;
    if (started == 0) {
        ResetGameState();
        SetWindowCaption("Tarnhollow");
        ChangeWindowMode(1);
        started = LibInit() == 0 && (SetDrawTarget(-2), LoadAssets() == 1) ? 1 : -1;
    }
    return started == 1;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void PacedBattleFrame(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("start-up failed (no display, or no media folder)");
        return;
    }
    gameMode = MODE_VS_COMPUTER;
    StartBattle();
    lastFrameMs = ClockMs();
    // One frame before timing: the first present only starts the pace.
    ClearScreen();
    RunSceneHandlers();
    PresentBackScreen();
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point first = last;
    for (auto _ : state) {
        ProcessMessage();
        ClearScreen();
        RunSceneHandlers();
        PresentBackScreen();
        UpdateFrameClock();
        Clock::time_point now = Clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double seconds = std::chrono::duration<double>(last - first).count();
    state.counters["fps"] = seconds > 0 ? frames.size() / seconds : 0;
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    // After 600 frames of battle: what the game holds while it plays.
    state.counters["rss_mib"] = ResidentMiB();
}
BENCHMARK(PacedBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LibEnd();
    return 0;
}
