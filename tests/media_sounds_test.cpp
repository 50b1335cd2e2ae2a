// The generated music and effects: every sound of the media folder loads
// through the game library, has the length its use needs, loops without a
// gap, sounds at a healthy level, and comes out the same on every build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
const fs::path kMedia = TARNHOLLOW_BINARY_DIR "/media";
const fs::path kScores = TARNHOLLOW_SOURCE_DIR "/media/scores";

enum Kind { LOOP, ONCE, EFFECT };

struct SoundRow {
    const char* file;
    Kind kind;
    const char* score;   // the score it is rendered from, for music
};

const SoundRow kSounds[] = {
    {"sentou1.mp3", LOOP, "battle.txt"},
    {"sentou.mp3", LOOP, "boss.txt"},
    {"arasuji_12.mp3", ONCE, "ending.txt"},
    {"arasuji_11.mp3", LOOP, "story_opening.txt"},
    {"arasuji_07.mp3", LOOP, "story_rival.txt"},
    {"arasuji_10.mp3", LOOP, "story_finale.txt"},
    {"power33.wav", EFFECT, nullptr},
    {"fire.mp3", EFFECT, nullptr},
    {"hit_p07.wav", EFFECT, nullptr},
    {"slash.mp3", EFFECT, nullptr},
    {"levelup.mp3", EFFECT, nullptr},
    {"hit.mp3", EFFECT, nullptr},
    {"start.mp3", EFFECT, nullptr},
    {"opening.mp3", LOOP, "title.txt"},
    {"win.mp3", EFFECT, nullptr},
    {"tame.mp3", EFFECT, nullptr},
    {"kin.wav", EFFECT, nullptr},
};

std::string GamePath(const char* file) { return std::string("media\\") + file; }

platform::Pcm Decode(const char* file) {
    platform::Pcm pcm;
    std::string reason;
    EXPECT_TRUE(platform::DecodeSound((kMedia / file).string(), &pcm, &reason)) << file << ": " << reason;
    return pcm;
}

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// Length of a score in frames, read from its own header lines: whole bars
// at its tempo and meter.
bool ScoreLength(const char* score, long* frames, bool* loop) {
    std::ifstream in(kScores / score);
    if (!in) return false;
    double tempo = 0;
    int num = 0, den = 0, bars = 0;
    *loop = true;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "tempo") tempo = std::atof(value.c_str());
        if (key == "meter") std::sscanf(value.c_str(), "%d/%d", &num, &den);
        if (key == "bars") bars = std::atoi(value.c_str());
        if (key == "loop") *loop = value == "yes";
        if (key == "track") break;
    }
    if (tempo <= 0 || num <= 0 || den <= 0 || bars <= 0) return false;
    *frames = std::lround(bars * num * 4.0 / den * 60.0 / tempo * kRate);
    return true;
}

class MediaSounds : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
        ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
    }
};

TEST_F(MediaSounds, EveryRowLoadsWithTheLengthItsUseNeeds) {
    for (const SoundRow& row : kSounds) {
        SCOPED_TRACE(row.file);
        int handle = LoadSoundHandle(GamePath(row.file).c_str(), 3, -1);
        ASSERT_GT(handle, 0);
        double seconds = headless::SoundFrames(handle) / double(kRate);
        switch (row.kind) {
            case LOOP:    // long enough not to nag, short enough to stay small
                EXPECT_GE(seconds, 20.0);
                EXPECT_LE(seconds, 60.0);
                break;
            case ONCE:
                EXPECT_GE(seconds, 15.0);
                EXPECT_LE(seconds, 60.0);
                break;
            case EFFECT:  // over before the next action of a fighter
                EXPECT_GE(seconds, 0.1);
                EXPECT_LE(seconds, 2.0);
                break;
        }
    }
}

// A loop that is longer than its bars (an encoder gap, an untrimmed tail)
// stutters at every repeat; one that is shorter cuts its last beat.
TEST_F(MediaSounds, LoopsLastExactlyTheirWholeBars) {
    for (const SoundRow& row : kSounds) {
        if (row.kind != LOOP) continue;
        SCOPED_TRACE(row.file);
        long expected = 0;
        bool loop = false;
        ASSERT_TRUE(ScoreLength(row.score, &expected, &loop)) << row.score;
        EXPECT_TRUE(loop) << row.score << " must be written as a loop";
        int handle = LoadSoundHandle(GamePath(row.file).c_str(), 3, -1);
        ASSERT_GT(handle, 0);
        EXPECT_NEAR(headless::SoundFrames(handle), expected, 0.003 * kRate);
    }
}

TEST_F(MediaSounds, LevelsAreHealthy) {
    for (const SoundRow& row : kSounds) {
        SCOPED_TRACE(row.file);
        platform::Pcm pcm = Decode(row.file);
        ASSERT_GT(pcm.Frames(), 0u);
        EXPECT_EQ(pcm.rate, kRate);
        if (row.kind != EFFECT) {
            EXPECT_EQ(pcm.channels, 2);
        }
        double sum = 0;
        int peak = 0;
        size_t atFullScale = 0;
        for (int16_t s : pcm.samples) {
            int a = std::abs((int)s);
            sum += double(s) * s;
            peak = std::max(peak, a);
            if (a >= 32767) atFullScale++;
        }
        double rms = std::sqrt(sum / pcm.samples.size()) / 32768.0;
        EXPECT_EQ(atFullScale, 0u) << "clipped";
        EXPECT_GT(peak / 32768.0, 0.3) << "barely audible";
        if (row.kind != EFFECT) {
            EXPECT_GT(Db(rms), -24.0);
            EXPECT_LT(Db(rms), -10.0);
            // No dead stretch inside a piece (a track that stops early, a
            // loop padded with silence): every second has something in it.
            size_t second = (size_t)kRate * pcm.channels;
            size_t stop = row.kind == ONCE ? pcm.samples.size() - 4 * second : pcm.samples.size();
            for (size_t at = 0; at + second <= stop; at += second / 2) {
                double s2 = 0;
                for (size_t i = at; i < at + second; ++i) s2 += double(pcm.samples[i]) * pcm.samples[i];
                double windowRms = std::sqrt(s2 / second) / 32768.0;
                EXPECT_GT(Db(windowRms), -40.0) << "quiet second at " << at / second << " s";
            }
        }
    }
}

void Fft(std::vector<std::complex<double>>* data) {
    std::vector<std::complex<double>>& a = *data;
    size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * kPi / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Spectral flatness between 50 Hz and 8 kHz, averaged over 40 windows
// spread through the piece: about 0.56 for white noise, near 0 for notes.
double MeanFlatness(const platform::Pcm& pcm) {
    const int n = 4096;
    const size_t frames = pcm.Frames();
    const int lo = n * 50 / kRate, hi = n * 8000 / kRate;
    double sum = 0;
    int windows = 0;
    for (size_t at = 0; at + n < frames; at += frames / 40) {
        std::vector<std::complex<double>> x(n);
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int c = 0; c < pcm.channels; ++c) s += pcm.samples[(at + i) * pcm.channels + c];
            x[i] = s * (0.5 - 0.5 * std::cos(2.0 * kPi * i / n));
        }
        Fft(&x);
        double logSum = 0, powerSum = 0;
        for (int k = lo; k < hi; ++k) {
            double power = std::norm(x[k]) + 1e-3;
            logSum += std::log(power);
            powerSum += power;
        }
        sum += std::exp(logSum / (hi - lo)) / (powerSum / (hi - lo));
        windows++;
    }
    return windows ? sum / windows : 1.0;
}

// The music is made of pitched notes, not hiss: a broken oscillator or a
// piece of drums alone would show a flat, noise-like spectrum.
TEST_F(MediaSounds, MusicIsPitchedNotNoise) {
    for (const SoundRow& row : kSounds) {
        if (row.kind == EFFECT) continue;
        SCOPED_TRACE(row.file);
        platform::Pcm pcm = Decode(row.file);
        ASSERT_GT(pcm.Frames(), 8192u);
        EXPECT_LT(MeanFlatness(pcm), 0.1);
    }
}

// Each action must be told apart by ear: no effect may be a copy (or a
// near copy) of another.
TEST_F(MediaSounds, EffectsAreDistinct) {
    std::vector<std::pair<const char*, std::vector<double>>> mono;
    for (const SoundRow& row : kSounds) {
        if (row.kind != EFFECT) continue;
        platform::Pcm pcm = Decode(row.file);
        std::vector<double> m(pcm.Frames());
        for (size_t i = 0; i < m.size(); ++i) {
            double s = 0;
            for (int c = 0; c < pcm.channels; ++c) s += pcm.samples[i * pcm.channels + c];
            m[i] = s / pcm.channels;
        }
        mono.push_back({row.file, m});
    }
    ASSERT_EQ(mono.size(), 10u);
    for (size_t a = 0; a < mono.size(); ++a) {
        for (size_t b = a + 1; b < mono.size(); ++b) {
            const std::vector<double>& x = mono[a].second;
            const std::vector<double>& y = mono[b].second;
            size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < n; ++i) {
                xy += x[i] * y[i];
                xx += x[i] * x[i];
                yy += y[i] * y[i];
            }
            double correlation = xx > 0 && yy > 0 ? std::fabs(xy) / std::sqrt(xx * yy) : 0.0;
            EXPECT_LT(correlation, 0.8) << mono[a].first << " sounds like " << mono[b].first;
        }
    }
}

std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second run of the generator writes the same bytes for every sound: no
// clock, no thread timing and no unseeded noise reaches the files.
TEST_F(MediaSounds, GeneratorWritesTheSameBytesAgain) {
    const fs::path generator = TARNHOLLOW_BINARY_DIR "/mediagen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator in this build";
    char pattern[] = "/tmp/tarnhollow_sounds_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path again = pattern;
    std::string command = "'" + generator.string() + "' '" TARNHOLLOW_SOURCE_DIR "/media' '" +
                          (again / "media").string() + "' > '" + (again / "log").string() + "' 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "generator failed, see " << again / "log";
    for (const SoundRow& row : kSounds) {
        SCOPED_TRACE(row.file);
        std::vector<char> first = Bytes(kMedia / row.file);
        std::vector<char> second = Bytes(again / "media" / row.file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == second) << "differs between two runs";
    }
    if (status == 0) fs::remove_all(again);
}

}  // namespace
