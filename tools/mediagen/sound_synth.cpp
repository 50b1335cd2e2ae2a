// Voices, drums and the shared effects of the synthesiser.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/mediagen/sound_synth.h"

namespace snd {

namespace {

// Oscillator phases here count cycles, from 0 up to 1, and are multiplied by kTwoPi where a sine
// is needed. The step for one sample is frequency / kRate, called dt in the waveform functions.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Band-limited step correction: keeps the pulse and saw edges from
// folding harmonics back down as audible whistles on high notes.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The raw ramp falls from 1 to -1 at the wrap, hence the minus sign: at phase 0 it gives -1 + 1 =
// 0, and just before the wrap 1 - 1 = 0.
double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

// Centred on its own mean (2 duty - 1): a narrow pulse would otherwise
// carry a constant offset, which the ear does not hear but which takes up
// headroom, misleads a level set on the waveform and clicks when it stops.
double Pulse(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // Shifts the phase so that the falling edge at `duty` lands on 0, where PolyBlep expects the
    // jump; wrapping keeps the result in its range.
    double shifted = phase + 1.0 - duty;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, dt);
    // For a duty of 0.25 the mean is -0.5, so the levels become 1.5 and -0.5: a quarter at 1.5
    // balances three quarters at -0.5.
    return v - (2.0 * duty - 1.0);
}

// Starts at -1, reaches 1 at half a cycle and returns. It has no jumps, so it needs no PolyBlep.
double Triangle(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

// Level of an ADSR envelope at time t for a note held `gate` seconds.
double Envelope(const Instrument& in, double t, double gate) {
    // Level u seconds into a note that is still held. It is also asked for the level at the moment
    // of release.
    auto held = [&](double u) {
        // Without a decay the attack rises straight to the sustain level.
        double peak = in.decay > 0 ? 1.0 : in.sustain;
        if (u < in.attack) return in.attack > 0 ? peak * u / in.attack : peak;
        double d = u - in.attack;
        if (in.decay <= 0) return (double)in.sustain;
        // With the factor 0.35, about 6 % of the way from the peak to the sustain level is left
        // after `decay` seconds: with a sustain of 0.5 the level is then near 0.53.
        return in.sustain + (1.0 - in.sustain) * std::exp(-d / (in.decay * 0.35));
    };
    double level;
    if (t < gate) {
        level = held(t);
    } else {
        double rel = t - gate;
        // The release starts from the level actually reached, so a note let go during its attack
        // fades from there without a jump.
        double start = held(gate);
        double left = in.release > 0 ? std::max(0.0, 1.0 - rel / in.release) : 0.0;
        // Squared, the fade is quick at first and flattens towards zero: halfway through the
        // release a quarter of the level remains.
        level = start * left * left;
    }
    // Counts from the start of the note and runs on through the release. It is what makes the bell
    // and the harp die away while held, as their sustain is 1.
    if (in.expDecay > 0) level *= std::exp(-t / in.expDecay);
    return level;
}

// Renders one hit into out, replacing what was there. The length depends on the kind of drum and
// not on the written note length, and an unset drum gives silence.
void RenderDrum(Drum drum, float velocity, uint32_t seed, std::vector<float>* out) {
    Noise noise(seed * 2654435761u + 17u);
    Svf filter, filter2;
    double seconds = 0.3;
    switch (drum) {
        case D_KICK: seconds = 0.4; break;
        case D_SNARE: seconds = 0.3; break;
        case D_HAT: seconds = 0.09; break;
        case D_OPEN_HAT: seconds = 0.45; break;
        case D_CRASH: seconds = 1.8; break;
        case D_TOM_LOW: case D_TOM_MID: seconds = 0.5; break;
        case D_CLAP: seconds = 0.3; break;
        case D_NONE: break;
    }
    size_t n = (size_t)(seconds * kRate);
    const size_t onset = kRate / 1000;
    out->assign(n, 0.0f);
    double phase = 0;
    // The filters are tuned once per hit, before the loop; drums that do not use them leave them
    // unset.
    if (drum == D_HAT || drum == D_OPEN_HAT) filter.Set(7500, 0.8);
    if (drum == D_CRASH) { filter.Set(5000, 0.7); filter2.Set(9000, 0.5); }
    if (drum == D_SNARE) filter.Set(2500, 0.6);
    if (drum == D_CLAP) filter.Set(1300, 1.6);
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / kRate;
        double v = 0;
        switch (drum) {
            case D_KICK: {
                // The pitch drops from 160 Hz to 45 Hz within the first tenth of a second or so.
                // As the frequency changes all the time, the phase is summed up step by step;
                // sin(2 pi f t) with a moving f would give the wrong pitch.
                double f = 45.0 + 115.0 * std::exp(-t / 0.035);
                phase += f / kRate;
                v = std::sin(kTwoPi * phase) * std::exp(-t / 0.16);
                // A burst of noise over the first 4 ms gives the beater's attack. It is added
                // before tanh, which rounds off the peaks of both together.
                if (t < 0.004) v += 0.35 * noise.Next() * (1.0 - t / 0.004);
                v = std::tanh(1.6 * v);
                break;
            }
            case D_SNARE: {
                phase += 190.0 / kRate;
                double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.05);
                double band;
                double x = noise.Next();
                filter.Run(x, &band);
                // The hiss outlasts the tone: their time constants are 90 ms and 50 ms.
                double hiss = (x * 0.5 + band) * std::exp(-t / 0.09);
                v = 0.55 * tone + 0.6 * hiss;
                break;
            }
            case D_HAT: case D_OPEN_HAT: {
                double high;
                filter.Run(noise.Next(), nullptr, &high);
                // The closed and the open hat share their filter and differ in decay: after its 90
                // ms the closed one is down to about 2 %, while the open one rings about six times
                // as slowly.
                v = 0.5 * high * std::exp(-t / (drum == D_HAT ? 0.022 : 0.14));
                break;
            }
            case D_CRASH: {
                double high, band;
                double x = noise.Next();
                filter.Run(x, nullptr, &high);
                filter2.Run(x, &band);
                // Two decays are added: a quick one of 80 ms for the strike and a slow one of 600
                // ms for the wash after it.
                v = (0.4 * high + 0.3 * band) * (0.6 * std::exp(-t / 0.6) + 0.4 * std::exp(-t / 0.08));
                break;
            }
            case D_TOM_LOW: case D_TOM_MID: {
                double base = drum == D_TOM_LOW ? 85.0 : 125.0;
                // Starts half as high again as the base pitch and settles onto it: 127.5 to 85 Hz
                // for the low tom, 187.5 to 125 Hz for the middle one.
                double f = base + base * 0.5 * std::exp(-t / 0.05);
                phase += f / kRate;
                v = std::sin(kTwoPi * phase) * std::exp(-t / 0.18);
                if (t < 0.01) v += 0.2 * noise.Next() * (1.0 - t / 0.01);
                break;
            }
            case D_CLAP: {
                double band;
                filter.Run(noise.Next(), &band);
                double env = 0;
                // Three bursts at 0, 11 and 22 ms imitate several hands; the first two die within
                // a few milliseconds and the last one rings on. Taking the largest instead of the
                // sum keeps the envelope at 1 or below where they overlap.
                for (int k = 0; k < 3; ++k) {
                    double s = t - k * 0.011;
                    if (s >= 0) env = std::max(env, std::exp(-s / (k == 2 ? 0.08 : 0.006)));
                }
                v = 1.4 * band * env;
                break;
            }
            case D_NONE: break;
        }
        // A millisecond's fade-in: noise that starts at full strength is a
        // step, heard as a click on top of the hit (and, on the first beat
        // of a loop, as a tick at every repeat).
        if (i < onset) v *= (double)i / onset;
        (*out)[i] = (float)(v * velocity);
    }
}

}  // namespace

// Computes the coefficients and leaves the running state ic1 and ic2 alone, so a filter can be
// retuned in the middle of a note, as RenderNote does, without starting again.
void Svf::Set(double cutoffHz, double q) {
    // tan grows without bound as the cutoff nears half the sample rate, so the cutoff is held
    // below that. The lower limit on q in turn keeps 1 / q finite.
    cutoffHz = std::min(std::max(cutoffHz, 10.0), kRate * 0.45);
    double g = std::tan(kPi * cutoffHz / kRate);
    k = 1.0 / std::max(q, 0.05);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// Advances the filter by one sample and returns the low-pass output; call it once per sample. Band
// and high are optional and skipped when null. The band output is not levelled, so around the
// cutoff it gets louder as q rises.
double Svf::Run(double x, double* band, double* high) {
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    if (band) *band = v1;
    if (high) *high = x - k * v1 - v2;
    return v2;
}

// Fills in a preset by name; fields a branch does not set keep the defaults of Instrument. *out is
// written on success alone, and TrackHeader then lays the track's own options over it.
bool FindInstrument(const std::string& name, Instrument* out) {
    Instrument in;
    if (name == "pulse12" || name == "pulse25" || name == "square") {
        in.wave = W_PULSE;
        in.duty = name == "pulse12" ? 0.125f : name == "pulse25" ? 0.25f : 0.5f;
        in.attack = 0.004f; in.decay = 0.25f; in.sustain = 0.65f; in.release = 0.08f;
        in.vibDepth = 0.12f; in.vibDelay = 0.25f;
        in.cutoff = 6000; in.gain = 0.5f;
    } else if (name == "triangle") {
        in.wave = W_TRIANGLE;
        in.attack = 0.003f; in.decay = 0.2f; in.sustain = 0.85f; in.release = 0.05f;
    } else if (name == "sine") {
        in.wave = W_SINE;
        in.attack = 0.01f; in.decay = 0.3f; in.sustain = 0.7f; in.release = 0.2f;
    } else if (name == "bell") {
        in.wave = W_FM;
        in.fmRatio = 3.5f; in.fmIndex = 2.8f; in.fmDecay = 0.6f;
        // Without a decay and with full sustain, the envelope stays flat after the attack, so
        // expDecay alone shapes the ringing. The long release lets short notes ring on.
        in.attack = 0.002f; in.decay = 0.0f; in.sustain = 1.0f; in.release = 1.2f;
        in.expDecay = 1.1f; in.gain = 0.8f;
    } else if (name == "epiano") {
        in.wave = W_FM;
        in.fmRatio = 1.0f; in.fmIndex = 1.6f; in.fmDecay = 0.35f;
        in.attack = 0.003f; in.decay = 0.6f; in.sustain = 0.35f; in.release = 0.3f;
        in.expDecay = 2.5f;
    } else if (name == "fmbass") {
        in.wave = W_FM;
        in.fmRatio = 1.0f; in.fmIndex = 2.2f; in.fmDecay = 0.12f;
        in.attack = 0.003f; in.decay = 0.2f; in.sustain = 0.75f; in.release = 0.06f;
    } else if (name == "sawbass") {
        in.wave = W_SAW;
        in.attack = 0.003f; in.decay = 0.15f; in.sustain = 0.7f; in.release = 0.05f;
        // The cutoff follows the envelope: 500 + 1500 = 2000 Hz at the peak, falling to 500 + 1500
        // * 0.7 = 1550 Hz while the note is held.
        in.cutoff = 500; in.cutoffEnv = 1500; in.resonance = 1.2f; in.gain = 0.6f;
    } else if (name == "brass") {
        in.wave = W_SAW;
        in.attack = 0.05f; in.decay = 0.3f; in.sustain = 0.8f; in.release = 0.12f;
        in.cutoff = 900; in.cutoffEnv = 2600; in.resonance = 0.9f;
        in.vibDepth = 0.1f; in.vibDelay = 0.3f; in.detune = 6; in.gain = 0.55f;
    } else if (name == "strings") {
        in.wave = W_STRINGS;
        in.attack = 0.22f; in.decay = 0.5f; in.sustain = 0.9f; in.release = 0.45f;
        in.detune = 9; in.cutoff = 2600; in.resonance = 0.6f;
        in.vibDepth = 0.06f; in.vibDelay = 0.4f; in.gain = 0.45f;
    } else if (name == "pad") {
        in.wave = W_STRINGS;
        in.attack = 0.6f; in.decay = 1.0f; in.sustain = 0.85f; in.release = 1.0f;
        in.detune = 12; in.cutoff = 1400; in.resonance = 0.6f; in.gain = 0.45f;
    } else if (name == "organ") {
        in.wave = W_ORGAN;
        in.attack = 0.01f; in.decay = 0.2f; in.sustain = 0.9f; in.release = 0.08f;
        in.vibDepth = 0.05f; in.vibDelay = 0.1f; in.vibRate = 6.5f; in.gain = 0.6f;
    } else if (name == "harp") {
        in.wave = W_PLUCK;
        in.attack = 0.001f; in.decay = 0.0f; in.sustain = 1.0f; in.release = 0.6f;
        in.expDecay = 1.4f;
    } else if (name == "flute") {
        in.wave = W_FLUTE;
        in.attack = 0.06f; in.decay = 0.3f; in.sustain = 0.8f; in.release = 0.12f;
        in.vibDepth = 0.15f; in.vibDelay = 0.2f; in.vibRate = 5.0f;
    } else if (name == "drums") {
        in.wave = W_DRUMS;
    } else {
        return false;
    }
    *out = in;
    return true;
}

// Capital letters, one per drum. D_NONE doubles as "not a drum", which Pitch uses to refuse a
// word.
Drum DrumFromLetter(char c) {
    switch (c) {
        case 'K': return D_KICK;
        case 'S': return D_SNARE;
        case 'H': return D_HAT;
        case 'O': return D_OPEN_HAT;
        case 'C': return D_CRASH;
        case 'T': return D_TOM_LOW;
        case 'M': return D_TOM_MID;
        case 'P': return D_CLAP;
        default: return D_NONE;
    }
}

// Renders one note as mono samples into out, replacing its contents. For each sample it takes the
// envelope, bends the pitch by the vibrato, runs the oscillator for the wave, filters if asked and
// scales by envelope, gain and velocity. Drums branch off at once and ignore the frequency, gate
// and other instrument settings.
void RenderNote(const Instrument& in, double freq, Drum drum, double gate, float velocity,
                uint32_t seed, std::vector<float>* out) {
    if (in.wave == W_DRUMS) {
        RenderDrum(drum, velocity, seed, out);
        return;
    }
    double release = in.release;
    // The note is longer than its gate by the release and 2 ms of silence: a gate of 0.45 s with a
    // release of 0.08 s makes 0.532 s.
    double seconds = gate + release + 0.002;
    size_t n = (size_t)(seconds * kRate) + 1;
    out->assign(n, 0.0f);
    Noise noise(seed * 2246822519u + 3u);
    Svf filter;
    double cut = in.cutoff;
    if (cut > 0) filter.Set(cut, in.resonance);
    // The extra oscillators start at other points of the cycle, so that the detuned voices do not
    // all jump together at the start of a note.
    double ph[3] = {0, 0.31, 0.67};
    double modPhase = 0;
    // Detune is given in cents, 1200 to the octave: 12 cents is a ratio of about 1.007.
    double detuneRatio = std::pow(2.0, in.detune / 1200.0);
    Svf breath;
    if (in.wave == W_FLUTE) breath.Set(freq * 2, 2.0);
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / kRate;
        double env = Envelope(in, t, gate);
        double f = freq;
        if (in.vibDepth > 0 && t > in.vibDelay) {
            // The vibrato waits for vibDelay and then grows over 0.3 s to its full depth, given in
            // semitones, so the pitch does not lurch when it sets in.
            double ramp = std::min(1.0, (t - in.vibDelay) / 0.3);
            f *= std::pow(2.0, in.vibDepth * ramp * std::sin(kTwoPi * in.vibRate * t) / 12.0);
        }
        double dt = f / kRate;
        double v = 0;
        switch (in.wave) {
            case W_PULSE:
                v = Pulse(ph[0], dt, in.duty);
                break;
            case W_SAW:
                v = Saw(ph[0], dt);
                if (in.detune > 0) {
                    v = 0.6 * v + 0.6 * Saw(ph[1], dt * detuneRatio);
                    ph[1] += dt * detuneRatio;
                    ph[1] -= std::floor(ph[1]);
                }
                break;
            case W_TRIANGLE:
                v = Triangle(ph[0]);
                break;
            case W_SINE:
                v = std::sin(kTwoPi * ph[0]);
                break;
            case W_FM: {
                // The modulation fades with its own time constant, so a note starts bright and
                // mellows towards a plain sine, independently of its loudness.
                double index = in.fmIndex * std::exp(-t / in.fmDecay);
                v = std::sin(kTwoPi * ph[0] + index * std::sin(kTwoPi * modPhase));
                // The modulator needs a phase of its own: with a ratio such as 3.5, a value worked
                // out from the wrapped ph[0] would jump at each wrap.
                modPhase += dt * in.fmRatio;
                modPhase -= std::floor(modPhase);
                break;
            }
            case W_STRINGS: {
                // One voice is raised and one lowered by the same ratio, so the sound widens while
                // its centre stays on the written pitch.
                double d2 = dt * detuneRatio, d3 = dt / detuneRatio;
                v = 0.45 * (Saw(ph[0], dt) + Saw(ph[1], d2) + Saw(ph[2], d3));
                ph[1] += d2; ph[1] -= std::floor(ph[1]);
                ph[2] += d3; ph[2] -= std::floor(ph[2]);
                break;
            }
            case W_ORGAN: {
                double p = kTwoPi * ph[0];
                v = 0.6 * std::sin(p) + 0.35 * std::sin(2 * p) + 0.2 * std::sin(3 * p) + 0.1 * std::sin(4 * p);
                break;
            }
            case W_PLUCK: {
                double p = kTwoPi * ph[0];
                for (int h = 1; h <= 8; ++h) {
                    // Overtones too near half the sample rate are left out, as they would fold
                    // back as false tones. Higher ones also fade faster: the first at a rate of
                    // 2.4 per second, the eighth at 13.6.
                    if (freq * h > kRate * 0.45) break;
                    v += std::sin(h * p) / h * std::exp(-t * (0.8 + 1.6 * h));
                }
                v *= 0.8;
                break;
            }
            case W_FLUTE: {
                double p = kTwoPi * ph[0];
                double band;
                breath.Run(noise.Next(), &band);
                v = 0.8 * std::sin(p) + 0.12 * std::sin(2 * p) + 0.1 * band;
                break;
            }
            case W_DRUMS: break;
        }
        ph[0] += dt;
        ph[0] -= std::floor(ph[0]);
        if (cut > 0) {
            // The cutoff is updated on one sample in sixteen, which spares a tan per sample.
            // Sample 0 is included, so the filter is at the swept cutoff from the start.
            if (in.cutoffEnv > 0 && (i & 15) == 0) filter.Set(cut + in.cutoffEnv * env, in.resonance);
            v = filter.Run(v);
        }
        (*out)[i] = (float)(v * env * in.gain * velocity);
    }
}

// Adds a mono sound to dst from frame `at` on and drops what would run past the end. The cosine
// and sine keep the total power equal across the pan range, and sqrt(2) sets the centre to 1 on
// both sides; hard left gives about 1.41 and 0.
void MixInto(Buffer* dst, const std::vector<float>& mono, size_t at, float pan, float gain) {
    double angle = (std::min(std::max(pan, -1.0f), 1.0f) + 1.0) * kPi / 4.0;
    float gl = (float)(std::cos(angle) * std::sqrt(2.0)) * gain;
    float gr = (float)(std::sin(angle) * std::sqrt(2.0)) * gain;
    size_t frames = dst->Frames();
    for (size_t i = 0; i < mono.size() && at + i < frames; ++i) {
        dst->left[at + i] += mono[i] * gl;
        dst->right[at + i] += mono[i] * gr;
    }
}

// Each channel goes through eight feedback combs side by side, whose sum passes four all-pass
// stages in a row that thicken the echoes. The result is added to out, which keeps what it holds.
void Reverb(const Buffer& in, float size, float damping, Buffer* out) {
    static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpass[4] = {556, 441, 341, 225};
    const int spread = 23;
    // A size from 0 to 1 gives 0.7 to 0.98. It has to stay below 1, or the combs would build up
    // instead of dying away.
    double feedback = 0.7 + 0.28 * size;
    size_t frames = in.Frames();
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<float>& src = ch == 0 ? in.left : in.right;
        std::vector<float>& dst = ch == 0 ? out->left : out->right;
        std::vector<std::vector<float>> comb(8), ap(4);
        std::vector<size_t> ci(8, 0), ai(4, 0);
        std::vector<double> store(8, 0.0);
        // The delays of the right channel are 23 samples longer, so the two sides differ even for
        // equal input and the room sounds wide.
        for (int c = 0; c < 8; ++c) comb[c].assign(kComb[c] + ch * spread, 0.0f);
        for (int a = 0; a < 4; ++a) ap[a].assign(kAllpass[a] + ch * spread, 0.0f);
        for (size_t i = 0; i < frames; ++i) {
            double x = src[i] * 0.06;
            double acc = 0;
            for (int c = 0; c < 8; ++c) {
                double y = comb[c][ci[c]];
                // A simple low-pass inside the feedback path: highs lose more on each pass than
                // lows, as in a real room. More damping means a darker tail.
                store[c] = y * (1.0 - damping) + store[c] * damping;
                comb[c][ci[c]] = (float)(x + store[c] * feedback);
                if (++ci[c] == comb[c].size()) ci[c] = 0;
                acc += y;
            }
            for (int a = 0; a < 4; ++a) {
                double b = ap[a][ai[a]];
                ap[a][ai[a]] = (float)(acc + b * 0.5);
                acc = b - acc;
                if (++ai[a] == ap[a].size()) ai[a] = 0;
            }
            if (i < dst.size()) dst[i] += (float)acc;
        }
    }
}

// Echoes of the mono sum alternate between the sides. A click at frame 0 returns on the left at d,
// on the right at 2d, then on the left at 3d scaled by feedback and on the right at 4d at that
// same level. Just the echoes are added to out, not the direct sound.
void PingPongDelay(const Buffer& in, int delayFrames, float feedback, Buffer* out) {
    size_t frames = in.Frames();
    if (delayFrames <= 0) return;
    size_t d = (size_t)delayFrames;
    std::vector<float> wl(frames, 0.0f), wr(frames, 0.0f);
    // Starting at d keeps i - d from going below zero; what it reads is finished by then, since d
    // is at least 1.
    for (size_t i = d; i < frames; ++i) {
        double x = 0.5 * (in.left[i - d] + in.right[i - d]);
        wl[i] = (float)(x + feedback * wr[i - d]);
        wr[i] = wl[i - d];
    }
    for (size_t i = 0; i < frames && i < out->Frames(); ++i) {
        out->left[i] += wl[i];
        out->right[i] += wr[i];
    }
}

// Adds all that rings past the loop's end back onto its start, then cuts the buffer to the loop.
// The modulo lets a tail longer than the loop wrap several times: with 100 frames, frame 250 lands
// on 50.
void FoldLoop(Buffer* buf, size_t frames) {
    if (frames == 0) return;
    for (size_t i = frames; i < buf->Frames(); ++i) {
        buf->left[i % frames] += buf->left[i];
        buf->right[i % frames] += buf->right[i];
    }
    buf->left.resize(frames);
    buf->right.resize(frames);
}

namespace {

double SamplePeak(const Buffer& buf) {
    double peak = 0;
    for (size_t i = 0; i < buf.Frames(); ++i)
        peak = std::max(peak, (double)std::max(std::fabs(buf.left[i]), std::fabs(buf.right[i])));
    return peak;
}

// Takes the offset out before anything is measured. A loop loses its mean,
// which keeps its seam exact; a sound played once goes through a gentle
// high-pass instead, since shifting it whole would put a step at its start.
void RemoveDc(Buffer* buf, bool loop) {
    for (std::vector<float>* ch : {&buf->left, &buf->right}) {
        std::vector<float>& x = *ch;
        if (x.empty()) continue;
        if (loop) {
            double mean = 0;
            for (float v : x) mean += v;
            mean /= (double)x.size();
            for (float& v : x) v = (float)(v - mean);
            continue;
        }
        // A cutoff of 5 Hz, below hearing. The filter needs the previous input, which is saved in
        // `last` before the sample is overwritten.
        const double r = std::exp(-kTwoPi * 5.0 / kRate);
        double last = 0, y = 0;
        for (float& v : x) {
            y = v - last + r * y;
            last = v;
            v = (float)y;
        }
    }
}

// A look-ahead limiter: the gain falls smoothly over ~1.5 ms before a
// sample that would pass `ceiling` and recovers over ~80 ms after it. A
// loop is limited around its seam as if it played on.
void Limit(Buffer* buf, double ceiling, bool loop) {
    const long n = (long)buf->Frames();
    const long half = 64;
    // A loop is extended on both sides by up to a second of itself, so that the gain at the seam
    // already knows the peaks across it and the recovery that the end of the loop leaves behind.
    const long pad = loop ? std::min<long>(n, kRate) : 0;
    const long m = n + 2 * pad;
    // Maps a padded position to a frame of the buffer. The second + n is needed because % of a
    // negative number is negative: with n = 5 and pad = 5, position 3 gives -2, then 3.
    auto source = [&](long k) { return ((k - pad) % n + n) % n; };
    std::vector<double> need(m), low(m);
    for (long k = 0; k < m; ++k) {
        long i = source(k);
        double a = std::max(std::fabs(buf->left[i]), std::fabs(buf->right[i]));
        need[k] = a > ceiling ? ceiling / a : 1.0;
    }
    // Smallest need within `half` frames either side (a rising-value queue).
    std::vector<long> queue(m);
    long head = 0, tail = 0;
    for (long k = 0; k < m + half; ++k) {
        if (k < m) {
            while (tail > head && need[queue[tail - 1]] >= need[k]) --tail;
            queue[tail++] = k;
        }
        long centre = k - half;
        if (centre < 0) continue;
        while (queue[head] < centre - half) ++head;
        low[centre] = need[queue[head]];
    }
    const double recover = 1.0 - std::exp(-1.0 / (0.08 * kRate));
    // Falls pass unchanged, while rises may close just a small part of the gap to 1 per sample. It
    // can lower the gain but never lift it above the minimum found before.
    for (long k = 1; k < m; ++k) low[k] = std::min(low[k], low[k - 1] + (1.0 - low[k - 1]) * recover);
    // Averaged over the same span, so the gain at a peak is no higher than
    // it needs and its slopes are smooth.
    std::vector<double> sum(m + 1, 0.0);
    for (long k = 0; k < m; ++k) sum[k + 1] = sum[k] + low[k];
    for (long i = 0; i < n; ++i) {
        long k = i + pad;
        long from = std::max(0L, k - half), to = std::min(m, k + half + 1);
        // All values within `half` frames of a peak are at or below what that peak needs, so their
        // average is too and the peak stays under the ceiling. Near the ends the window is
        // shorter, hence the division by the real count.
        double g = (sum[to] - sum[from]) / (double)(to - from);
        buf->left[i] = (float)(buf->left[i] * g);
        buf->right[i] = (float)(buf->right[i] * g);
    }
}

}  // namespace

// Brings the buffer to a loudness of `lufs` with its true peak held at truePeakDb. The offset goes
// first, as it would distort both measurements; a silent buffer is then left at its level, since
// no gain could be worked out for it.
void Master(Buffer* buf, double lufs, double truePeakDb, bool loop) {
    RemoveDc(buf, loop);
    const double level = IntegratedLoudness(*buf);
    if (level <= kSilence) return;
    const double ceiling = std::pow(10.0, truePeakDb / 20.0);
    // The decibel gap as a factor: from -20 to -14 it is 10^(6 / 20), close to 2.
    double gain = std::pow(10.0, (lufs - level) / 20.0), limit = ceiling;
    Buffer out;
    // Limiting lowers the loudness a little and the peaks between samples
    // can still pass the ceiling, so gain and limit are refined together.
    for (int round = 0; round < 8; ++round) {
        // Each round starts again from the unscaled buffer, so that limiting is applied once and
        // does not pile up from round to round.
        out = *buf;
        for (size_t i = 0; i < out.Frames(); ++i) {
            out.left[i] = (float)(out.left[i] * gain);
            out.right[i] = (float)(out.right[i] * gain);
        }
        if (SamplePeak(out) > limit) Limit(&out, limit, loop);
        double got = IntegratedLoudness(out), peak = TruePeak(out, loop);
        if (std::fabs(got - lufs) < 0.05 && peak <= ceiling) break;
        gain *= std::pow(10.0, (lufs - got) / 20.0);
        // The limit is lowered by the overshoot plus a small margin: a peak of 0.95 under a
        // ceiling of 0.89 multiplies it by about 0.93. It never goes up again.
        if (peak > ceiling) limit *= ceiling / peak * 0.995;
    }
    *buf = std::move(out);
}

}  // namespace snd
