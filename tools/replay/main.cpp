// replay: runs the game on the headless library from a script and prints
// one line of JSON per frame (format in replay.h). For tests and debugging.
//
//   replay [--base DIR] [--calls] [--calendar SECONDS] [--out FILE] SCRIPT
//
// Exit status: 0 when the game ended normally, 1 when its start-up failed,
// 2 for a bad command line or script.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/replay/replay.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: replay [--base DIR] [--calls] [--calendar SECONDS] [--out FILE] SCRIPT\n"
                 "  --base DIR     folder holding media/ (default: this program's folder)\n"
                 "  --calls        add each frame's draw and sound calls to its line\n"
                 "  --calendar S   time(NULL) at clock 0 (default 0)\n"
                 "  --out FILE     write the lines to FILE instead of standard output\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ReplayOptions options;
    const char* scriptPath = nullptr;
    const char* outPath = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--base" && i + 1 < argc) {
            options.baseDir = argv[++i];
        } else if (a == "--calls") {
            options.recordCalls = true;
        } else if (a == "--calendar" && i + 1 < argc) {
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            options.calendarBase = std::strtol(text, &end, 10);
            // time(NULL) adds the clock's seconds to it, up to INT_MAX / 1000 either way.
            const long limit = LONG_MAX - INT_MAX / 1000;
            if (end == text || *end || errno == ERANGE || options.calendarBase > limit ||
                options.calendarBase < -limit)
                return Usage();
        } else if (a == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (!a.empty() && a[0] != '-' && !scriptPath) {
            scriptPath = argv[i];
        } else {
            return Usage();
        }
    }
    if (!scriptPath) return Usage();
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", scriptPath);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();

    ReplayResult result = RunReplayScript(text.str(), options);
    if (!result.scriptOk) {
        std::fprintf(stderr, "replay: %s: %s\n", scriptPath, result.error.c_str());
        return 2;
    }
    if (outPath) {
        std::ofstream out(outPath, std::ios::binary);
        out << result.output;
        if (!out) {
            std::fprintf(stderr, "replay: cannot write %s\n", outPath);
            return 2;
        }
    } else {
        std::fwrite(result.output.data(), 1, result.output.size(), stdout);
    }
    std::fprintf(stderr, "replay: %d frames, game returned %d\n", result.frames, result.exitCode);
    return result.exitCode == 0 ? 0 : 1;
}
