// The generated music and effects: every sound of the media folder loads
// through the game library, has the length its use needs, loops without a
// gap, sounds at a healthy level, and comes out the same on every build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "tools/mediagen/sound_synth.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
const fs::path kMedia = TARNHOLLOW_BINARY_DIR "/media";
const fs::path kScores = TARNHOLLOW_SOURCE_DIR "/media/scores";

enum Kind { LOOP, ONCE, EFFECT };

struct SoundRow {
    const char* file;
    Kind kind;           // LOOP and ONCE are music
    const char* score;   // the score it is rendered from, for music
    bool overMusic;      // a fight or menu effect, heard over the music playing with it
};

const SoundRow kSounds[] = {
    {"sentou1.mp3", LOOP, "battle.txt", false},
    {"sentou.mp3", LOOP, "boss.txt", false},
    {"arasuji_12.mp3", ONCE, "ending.txt", false},
    {"arasuji_11.mp3", LOOP, "story_opening.txt", false},
    {"arasuji_07.mp3", LOOP, "story_rival.txt", false},
    {"arasuji_10.mp3", LOOP, "story_finale.txt", false},
    {"power33.wav", EFFECT, nullptr, false},
    {"fire.mp3", EFFECT, nullptr, true},
    {"hit_p07.wav", EFFECT, nullptr, false},
    {"slash.mp3", EFFECT, nullptr, true},
    {"levelup.mp3", EFFECT, nullptr, true},
    {"hit.mp3", EFFECT, nullptr, true},
    {"start.mp3", EFFECT, nullptr, true},
    {"opening.mp3", LOOP, "title.txt", false},
    {"win.mp3", EFFECT, nullptr, true},
    {"tame.mp3", EFFECT, nullptr, true},
    {"kin.wav", EFFECT, nullptr, true},
};
const char* const kBattleMusic = "sentou1.mp3";

std::string GamePath(const char* file) { return std::string("media\\") + file; }

platform::Pcm Decode(const char* file) {
    platform::Pcm pcm;
    std::string reason;
    EXPECT_TRUE(platform::DecodeSound((kMedia / file).string(), &pcm, &reason)) << file << ": " << reason;
    return pcm;
}

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// The decoded samples as the meter takes them (full scale 1).
snd::Buffer ToBuffer(const platform::Pcm& pcm) {
    snd::Buffer buf;
    const size_t n = pcm.Frames();
    buf.left.resize(n);
    if (pcm.channels > 1) buf.right.resize(n);
    for (size_t i = 0; i < n; ++i) {
        buf.left[i] = pcm.samples[i * pcm.channels] / 32768.0f;
        if (pcm.channels > 1) buf.right[i] = pcm.samples[i * pcm.channels + 1] / 32768.0f;
    }
    return buf;
}

// How much larger the step from a loop's last sample to its first is than
// the ordinary steps around it: the 99th percentile of the sample-to-sample
// steps in the half second before the end and the half second after the
// start, per channel, the worse channel counting.
double SeamRatio(const snd::Buffer& buf) {
    const size_t n = buf.Frames(), span = kRate / 2;
    double worst = 0;
    for (const std::vector<float>* ch : {&buf.left, &buf.right}) {
        const std::vector<float>& x = *ch;
        if (x.size() != n || n < 2 * span) continue;
        std::vector<double> steps;
        for (size_t i = n - span + 1; i < n; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        for (size_t i = 1; i < span; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        std::sort(steps.begin(), steps.end());
        double p99 = steps[steps.size() * 99 / 100];
        worst = std::max(worst, std::fabs(x[0] - x[n - 1]) / std::max(p99, 1e-9));
    }
    return worst;
}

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

// Every file against the limits of a mix that holds together: no offset
// (a stop would click), no peak between the samples past -1 dBTP, all the
// music at one loudness so no scene jumps in level, and the fight and menu
// effects close together and never under the battle music. Loudness is the
// meter the generator sets it with; an effect shorter than its 400 ms
// blocks is read as one block of its own length.
TEST_F(MediaSounds, LevelsAreHealthy) {
    std::map<std::string, double> loudness;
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
        std::vector<double> channelSum(pcm.channels, 0.0);
        for (size_t i = 0; i < pcm.samples.size(); ++i) {
            int16_t s = pcm.samples[i];
            int a = std::abs((int)s);
            sum += double(s) * s;
            channelSum[i % pcm.channels] += s / 32768.0;
            peak = std::max(peak, a);
            if (a >= 32767) atFullScale++;
        }
        double rms = std::sqrt(sum / pcm.samples.size()) / 32768.0;
        EXPECT_EQ(atFullScale, 0u) << "clipped";
        EXPECT_GT(peak / 32768.0, 0.3) << "barely audible";
        for (int c = 0; c < pcm.channels; ++c)
            EXPECT_NEAR(channelSum[c] / pcm.Frames(), 0.0, 0.002) << "offset on channel " << c;
        snd::Buffer buf = ToBuffer(pcm);
        EXPECT_LE(snd::Decibels(snd::TruePeak(buf, row.kind == LOOP)), -1.0) << "true peak";
        loudness[row.file] = snd::IntegratedLoudness(buf);
        if (row.kind == LOOP) {
            EXPECT_LE(SeamRatio(buf), 1.0) << "step at the loop seam";
        }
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
    auto spread = [&](bool music) {
        double lo = 1e9, hi = -1e9;
        for (const SoundRow& row : kSounds) {
            if (music ? row.kind == EFFECT : !row.overMusic) continue;
            lo = std::min(lo, loudness[row.file]);
            hi = std::max(hi, loudness[row.file]);
        }
        return std::make_pair(lo, hi);
    };
    auto music = spread(true), effects = spread(false);
    EXPECT_LE(music.second - music.first, 1.0) << "music from " << music.first << " to " << music.second << " LUFS";
    EXPECT_LE(effects.second - effects.first, 4.0)
        << "effects from " << effects.first << " to " << effects.second << " LUFS";
    EXPECT_GE(effects.first, loudness[kBattleMusic]) << "an effect under the battle music";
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

// The light hit is the most frequent sound of a fight: all thump, it would
// vanish on laptop speakers, which give little below a few hundred Hz.
TEST_F(MediaSounds, HitCarriesInTheBandSmallSpeakersPlay) {
    platform::Pcm pcm = Decode("hit.mp3");
    size_t size = 1;
    while (size < pcm.Frames()) size <<= 1;
    std::vector<std::complex<double>> x(size);
    for (size_t i = 0; i < pcm.Frames(); ++i)
        for (int c = 0; c < pcm.channels; ++c) x[i] += pcm.samples[i * pcm.channels + c];
    Fft(&x);
    double below = 0, band = 0, total = 0;
    for (size_t k = 1; k < size / 2; ++k) {
        double hz = double(k) * kRate / size, power = std::norm(x[k]);
        total += power;
        if (hz < 200) below += power;
        if (hz >= 1000 && hz < 4000) band += power;
    }
    ASSERT_GT(total, 0);
    EXPECT_GE(band / total, 0.25) << "share of the energy in 1-4 kHz";
    EXPECT_LE(below / total, 0.6) << "share of the energy under 200 Hz";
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
