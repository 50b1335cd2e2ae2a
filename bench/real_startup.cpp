// Start-up with the real library and the full media folder, up to the
// first presented frame: the window and renderer, every picture and sound
// loaded and the stage read, then one title frame shown. Needs a display
// (bench/run_real.sh starts Xvfb) and the media folder beside the program.
#include <benchmark/benchmark.h>

#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace {

void StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetGameState();
        state.ResumeTiming();
        SetWindowCaption("Tarnhollow");
        ChangeWindowMode(1);
        if (LibInit() == -1) {
            state.SkipWithError("LibInit failed (is there a display?)");
            break;
        }
        SetDrawTarget(-2);
        if (LoadAssets() == -1) {
            LibEnd();
            state.SkipWithError("LoadAssets failed (is the media folder built?)");
            break;
        }
        lastFrameMs = ClockMs();
        ProcessMessage();
        IsKeyDown(KEY_ESCAPE);
        ClearScreen();
        RunSceneHandlers();
        PresentBackScreen();
        state.PauseTiming();
        LibEnd();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
