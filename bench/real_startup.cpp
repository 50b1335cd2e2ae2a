// Start-up with the real library and the full media folder, up to the
// first presented frame, as a player meets it: each repetition starts a
// fresh copy of this program (so the libraries, the GL driver and fonts are
// loaded anew, as they are for the game), which opens the window, loads
// every picture and sound, reads the stage, shows one title frame and says
// so through a pipe. The time runs from just before the new process is
// started to that message. Needs a display (bench/run_real.sh starts Xvfb)
// and the media folder beside the program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/battle.h"
#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"

extern char** environ;

namespace {

const char kChildFlag[] = "--startup-child";
std::string selfPath;

// The game's own start-up, to its first present; then one byte on fd.
int RunChild(int fd) {
    SetWindowCaption("Tarnhollow");
    ChangeWindowMode(1);
    if (LibInit() == -1) return 2;
    SetDrawTarget(-2);
    if (LoadAssets() == -1) return 3;
    lastFrameMs = ClockMs();
    ProcessMessage();
    IsKeyDown(KEY_ESCAPE);
    ClearScreen();
    RunSceneHandlers();
    PresentBackScreen();
    char done = 1;
    if (write(fd, &done, 1) != 1) return 4;
    close(fd);
    LibEnd();
    return 0;
}

void StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        std::string fdText = std::to_string(fds[1]);
        char* argv[] = {const_cast<char*>(selfPath.c_str()), const_cast<char*>(kChildFlag),
                        const_cast<char*>(fdText.c_str()), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, argv, environ) != 0) {
            close(fds[0]);
            close(fds[1]);
            state.SkipWithError("could not start the child");
            break;
        }
        close(fds[1]);
        char done = 0;
        ssize_t got = read(fds[0], &done, 1);
        auto end = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != 1) {
            state.SkipWithError("start-up failed (no display, or no media folder?)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(std::atoi(argv[2]));
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    selfPath = n > 0 ? std::string(buf, static_cast<size_t>(n)) : argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
