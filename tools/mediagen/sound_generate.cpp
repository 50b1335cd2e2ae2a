// GenerateSounds: every sound file of the media folder, rendered and
// encoded in parallel.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/mediagen/mediagen.h"
#include "tools/mediagen/sound_synth.h"

namespace {

// Every piece of music plays at one loudness, so no scene change jumps in
// level; the effects sit above it, so a hit or a menu sound is heard over
// the battle music. Both are integrated loudness (LUFS); a true peak of
// -1.5 dB leaves the MP3 encoder room for its own overshoot under -1.
constexpr double kMusic = -16.0;
constexpr double kEffect = -13.0;
constexpr double kTruePeakCeiling = -1.5;

struct SoundJob {
    const char* file;    // written into the media folder
    const char* score;   // under <sources>/scores/, or nullptr for an effect made in code
    double lufs;
};

const SoundJob kJobs[] = {
    {"opening.mp3", "title.txt", kMusic},
    {"sentou1.mp3", "battle.txt", kMusic},
    {"sentou.mp3", "boss.txt", kMusic},
    {"arasuji_11.mp3", "story_opening.txt", kMusic},
    {"arasuji_07.mp3", "story_rival.txt", kMusic},
    {"arasuji_10.mp3", "story_finale.txt", kMusic},
    {"arasuji_12.mp3", "ending.txt", kMusic},
    {"start.mp3", "jingle_start.txt", kEffect},
    {"levelup.mp3", "jingle_levelup.txt", kEffect},
    {"win.mp3", "jingle_win.txt", kEffect},
    {"fire.mp3", nullptr, kEffect},
    {"hit.mp3", nullptr, kEffect},
    {"slash.mp3", nullptr, kEffect},
    {"tame.mp3", nullptr, kEffect},
    {"hit_p07.wav", nullptr, kEffect},
    {"kin.wav", nullptr, kEffect},
    {"power33.wav", nullptr, kEffect},
};
constexpr int kJobCount = (int)(sizeof(kJobs) / sizeof(kJobs[0]));

bool ReadText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool RunJob(const SoundJob& job, const std::string& sourceDir, const std::string& mediaDir,
            std::string* error) {
    snd::Buffer buf;
    bool loop = false;
    if (job.score) {
        std::string path = sourceDir + "/scores/" + job.score;
        std::string text;
        if (!ReadText(path, &text)) {
            *error = path + ": cannot read the score";
            return false;
        }
        snd::Score score;
        if (!snd::ParseScore(text, path, &score, error)) return false;
        snd::RenderScore(score, &buf);
        loop = score.loop;
    } else if (!snd::RenderEffect(job.file, &buf)) {
        *error = std::string(job.file) + ": no recipe for this effect";
        return false;
    }
    snd::Master(&buf, job.lufs, kTruePeakCeiling, loop);
    std::string out = mediaDir + "/" + job.file;
    if (EndsWith(out, ".wav")) return snd::WriteWav(out, buf, 2, error);
    return snd::WriteMp3(out, buf, 128, 5, loop, error);
}

}  // namespace

bool GenerateSounds(const std::string& sourceDir, const std::string& mediaDir) {
    std::error_code ec;
    std::filesystem::create_directories(mediaDir, ec);
    if (ec) {
        std::fprintf(stderr, "mediagen: %s: cannot create the folder: %s\n", mediaDir.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::vector<std::string> errors(kJobCount);
    std::vector<char> ok(kJobCount, 0);
    std::atomic<int> next{0};
    auto worker = [&]() {
        for (int i = next++; i < kJobCount; i = next++)
            ok[i] = RunJob(kJobs[i], sourceDir, mediaDir, &errors[i]) ? 1 : 0;
    };
    // The long pieces come first in the table, so they start first.
    int threads = (int)std::min<unsigned>(kJobCount, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    bool all = true;
    for (int i = 0; i < kJobCount; ++i) {
        if (!ok[i]) {
            std::fprintf(stderr, "mediagen: %s\n", errors[i].c_str());
            all = false;
        }
    }
    return all;
}
