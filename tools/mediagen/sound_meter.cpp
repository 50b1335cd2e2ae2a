// Loudness and peak measures of a finished sound. The generator sets every
// level with them and the media tests read the decoded files with them, so
// "how loud" means the same thing in both places.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/sound_synth.h"

namespace snd {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {   // transposed direct form II
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting's two stages, a high shelf (the head's effect) and the
// RLB high-pass, are published as coefficients at 48 kHz. These are the
// analogue prototypes behind them (centre, gain, Q), so the same curve can
// be drawn at any rate with the bilinear transform.
void KWeighting(double rate, Biquad* shelf, Biquad* highPass) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(kPi * f0 / rate);
    double vh = std::pow(10.0, gainDb / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    *shelf = Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                    2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    const double f1 = 38.13547087602444, q1 = 0.5003270373238773;
    k = std::tan(kPi * f1 / rate);
    a0 = 1.0 + k / q1 + k * k;
    *highPass = Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q1 + k * k) / a0};
}

double BlockLoudness(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

// Interpolation filter of the 4x true-peak reading: a Blackman-windowed sinc
// eight input samples either side, one row of taps per in-between phase.
constexpr int kOver = 4, kHalf = 8;
struct Interpolator {
    double taps[kOver][2 * kHalf];
    Interpolator() {
        for (int p = 0; p < kOver; ++p) {
            double frac = (double)p / kOver;
            for (int m = 0; m < 2 * kHalf; ++m) {
                double x = (m - kHalf + 1) - frac;   // input sample offset from the output point
                double s = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
                double w = (x + kHalf) / (2.0 * kHalf);
                double win = 0.42 - 0.5 * std::cos(2 * kPi * w) + 0.08 * std::cos(4 * kPi * w);
                taps[p][m] = s * win;
            }
        }
    }
};

double ChannelTruePeak(const std::vector<float>& x, bool wrap) {
    static const Interpolator kInterp;
    const long n = (long)x.size();
    double peak = 0;
    auto at = [&](long i) -> double {
        if (i >= 0 && i < n) return x[i];
        if (!wrap) return 0.0;
        return x[((i % n) + n) % n];
    };
    for (long i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs((double)x[i]));
        bool inside = i - kHalf + 1 >= 0 && i + kHalf < n;
        for (int p = 1; p < kOver; ++p) {
            const double* h = kInterp.taps[p];
            double v = 0;
            if (inside) {
                const float* s = x.data() + (i - kHalf + 1);
                for (int m = 0; m < 2 * kHalf; ++m) v += h[m] * s[m];
            } else {
                for (int m = 0; m < 2 * kHalf; ++m) v += h[m] * at(i - kHalf + 1 + m);
            }
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

}  // namespace

void KWeightingCoefficients(double rate, double shelf[5], double highPass[5]) {
    Biquad s, h;
    KWeighting(rate, &s, &h);
    const double sv[5] = {s.b0, s.b1, s.b2, s.a1, s.a2}, hv[5] = {h.b0, h.b1, h.b2, h.a1, h.a2};
    std::copy(sv, sv + 5, shelf);
    std::copy(hv, hv + 5, highPass);
}

double IntegratedLoudness(const Buffer& buf, int rate) {
    const size_t n = buf.Frames();
    if (n == 0) return kSilence;
    // Mean square of the K-weighted channels, summed over the channels
    // (left and right both weigh 1), as running sums for the blocks.
    std::vector<double> sum(n + 1, 0.0);
    const std::vector<float>* channels[2] = {&buf.left, &buf.right};
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& x = *channels[c];
        if (x.size() != n) continue;   // a mono buffer leaves right empty
        Biquad shelf, highPass;
        KWeighting(rate, &shelf, &highPass);
        double acc = 0;
        for (size_t i = 0; i < n; ++i) {
            double y = highPass.Run(shelf.Run(x[i]));
            acc += y * y;
            sum[i + 1] += acc;
        }
    }
    // 400 ms blocks, a new one every 100 ms. A sound shorter than one block
    // is one block of its own length: an effect is measured over the time
    // it sounds, not diluted by silence after it.
    const size_t block = std::min(n, (size_t)std::lround(0.4 * rate));
    const size_t hop = std::max<size_t>(1, block / 4);
    std::vector<double> power;
    for (size_t at = 0; at + block <= n; at += hop) power.push_back((sum[at + block] - sum[at]) / block);
    auto gatedMean = [&](double gate, double* mean) {
        double total = 0;
        size_t count = 0;
        for (double z : power) {
            if (z > 0 && BlockLoudness(z) > gate) {
                total += z;
                ++count;
            }
        }
        if (count == 0) return false;
        *mean = total / count;
        return true;
    };
    double mean = 0;
    if (!gatedMean(-70.0, &mean)) return kSilence;
    double relative = BlockLoudness(mean) - 10.0;
    if (!gatedMean(std::max(relative, -70.0), &mean)) return kSilence;
    return BlockLoudness(mean);
}

double TruePeak(const Buffer& buf, bool wrap) {
    double peak = ChannelTruePeak(buf.left, wrap);
    if (buf.right.size() == buf.left.size()) peak = std::max(peak, ChannelTruePeak(buf.right, wrap));
    return peak;
}

double Decibels(double level) { return level > 0 ? 20.0 * std::log10(level) : kSilence; }

}  // namespace snd
