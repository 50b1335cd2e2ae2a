// GenerateImages: reads the picture sources, lists every picture of the
// media folder and paints them on a few threads, each file on its own.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/mediagen/art_common.h"
#include "tools/mediagen/mediagen.h"

// Loads the inputs first, so a failure there returns false before any picture is painted. The job
// list is complete before the threads start; they claim entries through a shared counter and
// report through a shared flag. A failed write clears that flag, yet the remaining pictures are
// still painted.
bool GenerateImages(const std::string& sourceDir, const std::string& mediaDir) {
    std::vector<StageSegment> stage;
    std::vector<StoryBlock> story;
    if (!LoadPalette(sourceDir + "/art/palette.txt")) return false;
    if (!ReadStage(sourceDir + "/firstmap.txt", stage)) return false;
    if (!ReadStoryScript(sourceDir + "/story/script.txt", story)) return false;
    if (!CopyFile(sourceDir + "/firstmap.txt", mediaDir + "/firstmap.txt")) return false;
    if (!TextInit()) return false;

    std::vector<ImageJob> jobs;
    AddFighterJobs(jobs);
    AddScreenJobs(jobs);
    AddBattleJobs(jobs, stage);
    if (!AddStoryJobs(jobs, story)) {
        TextDone();
        return false;
    }

    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns 0 or 1 into 2
    // threads and 16 into 8.
    unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            // The atomic increment gives each index to one thread only; with 10 jobs, a thread
            // that draws 10 or more stops.
            for (size_t i; (i = next++) < jobs.size();) {
                Canvas c = jobs[i].paint();
                std::string path = mediaDir + "/" + jobs[i].path;
                bool written = jobs[i].bmp ? WriteBmp24(path, c) : WritePng(path, c);
                if (!written) ok = false;
            }
        });
    for (std::thread& t : pool) t.join();
    // Comes after the joins, so no paint call is still running when TextDone ends what TextInit
    // began.
    TextDone();
    return ok;
}
