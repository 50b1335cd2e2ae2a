// The short effects that are sound design rather than notes: shots, hits,
// the sword, the guard clang, the charge and the power burst. The jingles
// (start, level-up, win) are scores under media/scores/.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/sound_synth.h"

namespace snd {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Short fades at both ends so no effect starts or stops with a click.
void Edges(Buffer* b, double inSeconds, double outSeconds) {
    size_t n = b->Frames();
    size_t fi = std::min(n, (size_t)(inSeconds * kRate));
    size_t fo = std::min(n, (size_t)(outSeconds * kRate));
    for (size_t i = 0; i < fi; ++i) {
        float g = (float)i / (float)fi;
        b->left[i] *= g;
        b->right[i] *= g;
    }
    for (size_t i = 0; i < fo; ++i) {
        float g = (float)i / (float)fo;
        b->left[n - 1 - i] *= g;
        b->right[n - 1 - i] *= g;
    }
}

// A magic bolt leaving the hand: a falling zap over a short whoosh.
void Fire(Buffer* b) {
    b->Resize((size_t)(0.45 * kRate));
    Noise noise(101);
    Svf band;
    double ph = 0, ph2 = 0;
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        double f = 300 + 1300 * std::exp(-t / 0.07);
        ph += f / kRate;
        ph -= std::floor(ph);
        ph2 += f * 1.503 / kRate;
        ph2 -= std::floor(ph2);
        // The quarter-duty pulse, centred: +1.5 for a quarter, -0.5 after.
        double zap = ((ph < 0.25 ? 1.5 : -0.5) * 0.6 + std::sin(kTwoPi * ph2) * 0.4) * std::exp(-t / 0.09);
        if ((i & 31) == 0) band.Set(700 + 2600 * std::exp(-t / 0.12), 2.5);
        double bp;
        band.Run(noise.Next(), &bp);
        double whoosh = bp * std::min(1.0, t / 0.02) * std::exp(-t / 0.15);
        double v = 0.5 * zap + 0.9 * whoosh;
        b->left[i] = (float)(v * (1.0 - 0.3 * std::min(1.0, t / 0.3)));
        b->right[i] = (float)(v * (0.7 + 0.3 * std::min(1.0, t / 0.3)));
    }
    Edges(b, 0.001, 0.05);
}

// A body blow: a thump with a dry slap on top. The light hit, the most
// frequent sound of a fight, also cracks in the 1-4 kHz band, where small
// speakers still carry it; the heavy one leans on its low crunch.
void Hit(Buffer* b, bool heavy) {
    double seconds = heavy ? 0.7 : 0.28;
    b->Resize((size_t)(seconds * kRate));
    Noise noise(heavy ? 303 : 202);
    Svf low, low2, crack;
    low.Set(heavy ? 1600 : 3200, 0.7);
    low2.Set(heavy ? 420 : 900, 0.9);
    crack.Set(2000, 0.9);
    double ph = 0, knock = 0;
    double delayed[64] = {0};
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        double f = heavy ? 34 + 110 * std::exp(-t / 0.06) : 80 + 170 * std::exp(-t / 0.02);
        ph += f / kRate;
        ph -= std::floor(ph);
        double body = std::sin(kTwoPi * ph) * std::exp(-t / (heavy ? 0.22 : 0.06));
        double x = noise.Next();
        double slap = low.Run(x) * std::exp(-t / (heavy ? 0.05 : 0.025));
        double crunch = heavy ? low2.Run(x) * 2.0 * std::exp(-t / 0.18) : 0.0;
        double mid = 0;
        if (!heavy) {
            double band;
            crack.Run(x, &band);
            knock += (1500 - 400 * std::min(1.0, t / 0.05)) / kRate;
            knock -= std::floor(knock);
            mid = 2.2 * band * std::exp(-t / 0.035) + 0.45 * std::sin(kTwoPi * knock) * std::exp(-t / 0.03);
        }
        double v = std::tanh((heavy ? 2.8 : 1.8) * ((heavy ? 0.9 : 0.55) * body + 0.8 * slap + crunch + mid));
        // A few samples of offset between the sides makes the heavy hit wide.
        double side = delayed[i % 64];
        delayed[i % 64] = v;
        b->left[i] = (float)v;
        b->right[i] = (float)(heavy ? 0.7 * v + 0.3 * side : v);
    }
    Edges(b, 0.0005, heavy ? 0.15 : 0.05);
}

// A sword cutting the air: a narrow noise band sweeping down, across the
// field, with a faint ring of the blade.
void Slash(Buffer* b) {
    b->Resize((size_t)(0.36 * kRate));
    Noise noise(404);
    Svf band;
    double ring = 0;
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        if ((i & 15) == 0) band.Set(1300 + 6500 * std::exp(-t / 0.07), 4.0);
        double bp;
        band.Run(noise.Next(), &bp);
        double env = std::min(1.0, t / 0.035) * std::exp(-std::max(0.0, t - 0.035) / 0.07);
        ring += 3150.0 / kRate;
        ring -= std::floor(ring);
        double v = 1.3 * bp * env + 0.06 * std::sin(kTwoPi * ring) * std::exp(-t / 0.12);
        double pan = std::min(1.0, t / 0.2);
        b->left[i] = (float)(v * (1.0 - 0.6 * pan));
        b->right[i] = (float)(v * (0.4 + 0.6 * pan));
    }
    Edges(b, 0.001, 0.05);
}

// Blade on shield: inharmonic partials that die away quickly, the higher
// ones faster, after a hard strike.
void Clang(Buffer* b) {
    b->Resize((size_t)(0.65 * kRate));
    static const double kPartial[5][3] = {
        {1180, 1.0, 0.45}, {1912, 0.7, 0.3}, {2868, 0.55, 0.18}, {3990, 0.35, 0.11}, {5310, 0.25, 0.07}};
    Noise noise(505);
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        double l = 0, r = 0;
        for (int p = 0; p < 5; ++p) {
            double f = kPartial[p][0];
            double a = kPartial[p][1] * std::exp(-t / kPartial[p][2]);
            // A slight beat between the sides gives the metal its shimmer.
            l += a * std::sin(kTwoPi * f * t);
            r += a * std::sin(kTwoPi * f * 1.004 * t + 0.5);
        }
        double strike = t < 0.006 ? noise.Next() * (1.0 - t / 0.006) * 0.8 : 0.0;
        b->left[i] = (float)(0.35 * l + strike);
        b->right[i] = (float)(0.35 * r + strike);
    }
    Edges(b, 0.0003, 0.1);
}

// Power gathered: a quick rising buzz that breaks into a shimmering ring,
// so the sound lands on the moment the charge is complete (it also confirms
// a fighter on the select screen).
void Charge(Buffer* b) {
    b->Resize((size_t)(0.9 * kRate));
    Noise noise(606);
    Svf low, air;
    air.Set(6000, 0.7);
    const double rise = 0.22;
    double ph = 0, ph2 = 0, trem = 0;
    static const double kRing[3] = {1318.5, 1975.5, 2637.0};
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        double u = std::min(1.0, t / rise);
        double f = 180 * std::pow(5.0, u);
        ph += f / kRate;
        ph -= std::floor(ph);
        ph2 += f * 2.01 / kRate;
        ph2 -= std::floor(ph2);
        trem += 18.0 / kRate;
        trem -= std::floor(trem);
        double tone = 0.6 * (2 * ph - 1) + 0.4 * std::sin(kTwoPi * ph2);
        if ((i & 15) == 0) low.Set(600 + 4000 * u, 1.5);
        tone = low.Run(tone);
        double buzzEnv = std::min(1.0, t / 0.03) * (t < rise ? 1.0 : std::exp(-(t - rise) / 0.05));
        double high;
        air.Run(noise.Next(), nullptr, &high);
        double l = 0, r = 0;
        if (t >= rise * 0.8) {
            double s = t - rise * 0.8;
            double env = std::min(1.0, s / 0.01) * std::exp(-s / 0.22);
            for (int k = 0; k < 3; ++k) {
                double idx = 1.5 * std::exp(-s / 0.1);
                double v = std::sin(kTwoPi * kRing[k] * s + idx * std::sin(kTwoPi * kRing[k] * 1.5 * s));
                l += v * (k == 1 ? 0.6 : 1.0);
                r += v * (k == 1 ? 1.0 : 0.6);
            }
            double wobble = 0.75 + 0.25 * std::sin(kTwoPi * trem);
            l *= env * wobble * 0.3;
            r *= env * (1.75 - wobble) * 0.3;
        }
        double shimmer = high * 0.2 * u * buzzEnv;
        double buzz = tone * buzzEnv * 0.8;
        b->left[i] = (float)(buzz + shimmer + l);
        b->right[i] = (float)(buzz + shimmer + r);
    }
    Edges(b, 0.003, 0.08);
}

// Released power: a deep boom under a bright chord that sparkles away.
void Power(Buffer* b) {
    b->Resize((size_t)(1.3 * kRate));
    Noise noise(707);
    Svf sweep;
    static const double kChord[4] = {523.25, 659.26, 783.99, 1046.5};
    double boom = 0;
    for (size_t i = 0; i < b->Frames(); ++i) {
        double t = (double)i / kRate;
        boom += (38 + 70 * std::exp(-t / 0.08)) / kRate;
        boom -= std::floor(boom);
        double low = std::sin(kTwoPi * boom) * std::exp(-t / 0.35);
        double l = 0, r = 0;
        for (int k = 0; k < 4; ++k) {
            double f = kChord[k];
            double start = 0.02 * k;
            if (t < start) continue;
            double s = t - start;
            double idx = 2.0 * std::exp(-s / 0.3);
            double v = std::sin(kTwoPi * f * s + idx * std::sin(kTwoPi * f * 2.0 * s)) * std::exp(-s / 0.5);
            l += v * (k % 2 ? 0.6 : 1.0);
            r += v * (k % 2 ? 1.0 : 0.6);
        }
        if ((i & 15) == 0) sweep.Set(400 + 7000 * std::min(1.0, t / 0.4), 1.2);
        double bp;
        sweep.Run(noise.Next(), &bp);
        double rush = bp * std::exp(-t / 0.25) * std::min(1.0, t / 0.03);
        double attack = std::min(1.0, t / 0.004);
        b->left[i] = (float)(attack * (0.9 * low + 0.22 * l + 0.5 * rush));
        b->right[i] = (float)(attack * (0.9 * low + 0.22 * r + 0.5 * rush));
    }
    Edges(b, 0.0, 0.2);
}

}  // namespace

bool RenderEffect(const std::string& fileName, Buffer* out) {
    if (fileName == "fire.mp3") Fire(out);
    else if (fileName == "hit.mp3") Hit(out, false);
    else if (fileName == "hit_p07.wav") Hit(out, true);
    else if (fileName == "slash.mp3") Slash(out);
    else if (fileName == "kin.wav") Clang(out);
    else if (fileName == "tame.mp3") Charge(out);
    else if (fileName == "power33.wav") Power(out);
    else return false;
    return true;
}

}  // namespace snd
