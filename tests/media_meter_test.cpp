// The loudness meter the generator sets levels with and the media tests
// read the files with, against the reference figures of broadcast loudness
// metering.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/mediagen/sound_synth.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine in both channels (or the left only), `seconds` long, at `dbfs`
// peak level, from sample `from` of a buffer of `frames`.
void AddTone(snd::Buffer* buf, double hz, double dbfs, size_t from, size_t count, bool stereo,
             double phase = 0) {
    double amp = std::pow(10.0, dbfs / 20.0);
    for (size_t i = 0; i < count && from + i < buf->Frames(); ++i) {
        float v = (float)(amp * std::sin(2 * kPi * hz * i / snd::kRate + phase));
        buf->left[from + i] += v;
        if (stereo) buf->right[from + i] += v;
    }
}

size_t Seconds(double s) { return (size_t)std::lround(s * snd::kRate); }

// At 48 kHz the curve must give back the published filter coefficients.
TEST(LoudnessMeter, KWeightingAt48kIsThePublishedFilter) {
    double shelf[5], highPass[5];
    snd::KWeightingCoefficients(48000, shelf, highPass);
    const double kShelf[5] = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                              0.73248077421585};
    const double kHighPass[5] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(shelf[i], kShelf[i], 1e-9) << "shelf " << i;
        EXPECT_NEAR(highPass[i], kHighPass[i], 1e-9) << "high-pass " << i;
    }
}

TEST(LoudnessMeter, ReferenceTonesReadTheirLevel) {
    struct Case {
        double dbfs;
        bool stereo;
        double seconds;
        double lufs;
    };
    // A 1 kHz tone at -23 dBFS in both channels reads -23 LUFS; in one
    // channel 3 LU less. A tone shorter than a block still reads its level.
    const Case kCases[] = {{-23, true, 20, -23.0}, {-23, false, 20, -26.01}, {-10, true, 5, -10.0},
                           {-23, true, 0.25, -23.0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dbfs << " dBFS, " << c.seconds << " s, stereo " << c.stereo);
        snd::Buffer buf;
        buf.Resize(Seconds(c.seconds));
        AddTone(&buf, 997, c.dbfs, 0, buf.Frames(), c.stereo);
        EXPECT_NEAR(snd::IntegratedLoudness(buf), c.lufs, 0.1);
    }
}

// Quiet stretches beside a louder one are gated out: -36 dBFS for 10 s on
// either side of 20 s at -23 reads -23, and silence reads as silence.
TEST(LoudnessMeter, GatesLeaveOutQuietStretches) {
    snd::Buffer buf;
    buf.Resize(Seconds(40));
    AddTone(&buf, 997, -36, 0, Seconds(10), true);
    AddTone(&buf, 997, -23, Seconds(10), Seconds(20), true);
    AddTone(&buf, 997, -36, Seconds(30), Seconds(10), true);
    EXPECT_NEAR(snd::IntegratedLoudness(buf), -23.0, 0.1);

    snd::Buffer silent;
    silent.Resize(Seconds(2));
    EXPECT_EQ(snd::IntegratedLoudness(silent), snd::kSilence);
    AddTone(&silent, 997, -80, 0, silent.Frames(), true);
    EXPECT_EQ(snd::IntegratedLoudness(silent), snd::kSilence) << "under the absolute gate";
}

// A quarter-rate sine sampled 45 degrees off its crests never shows its
// peak in a sample: the samples sit 3 dB under the true peak. (Read as a
// loop: a whole number of periods, so no edge rings.)
TEST(LoudnessMeter, TruePeakFindsThePeakBetweenSamples) {
    snd::Buffer buf;
    buf.Resize(Seconds(1));
    AddTone(&buf, snd::kRate / 4.0, -6.0, 0, buf.Frames(), true, kPi / 4);
    double samplePeak = 0;
    for (float v : buf.left) samplePeak = std::max(samplePeak, (double)std::fabs(v));
    EXPECT_NEAR(snd::Decibels(samplePeak), -9.01, 0.05);
    EXPECT_NEAR(snd::Decibels(snd::TruePeak(buf, true)), -6.0, 0.1);
}

}  // namespace
