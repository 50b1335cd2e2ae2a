// The sound half of the media generator: a small synthesiser, the score
// reader that drives it, the effect recipes and the two file writers.
// Everything here is deterministic: noise comes from seeded generators and
// nothing depends on the clock or on thread timing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;

// Float stereo, nominally within [-1, 1].
struct Buffer {
    std::vector<float> left, right;
    size_t Frames() const { return left.size(); }
    void Resize(size_t frames) {
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
    }
};

// Small deterministic generator (xorshift32); one per voice or effect.
struct Noise {
    uint32_t state;
    // The seed is mixed first: neighbouring seeds (note numbers) must not
    // give neighbouring first values.
    explicit Noise(uint32_t seed) {
        uint32_t h = seed * 0x9e3779b1u;
        h ^= h >> 15;
        h *= 0x85ebca77u;
        h ^= h >> 13;
        h *= 0xc2b2ae3du;
        h ^= h >> 16;
        state = h ? h : 0x9e3779b9u;
    }
    float Next() {   // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float)((double)state / 2147483648.0 - 1.0);
    }
};

// Topology-preserving state-variable filter: stays stable while its
// cutoff moves, which the sweeps of the effects rely on.
struct Svf {
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void Set(double cutoffHz, double q);
    // Returns low-pass; *band and *high receive the other outputs.
    double Run(double x, double* band = nullptr, double* high = nullptr);
};

// Instrument description. Presets come from FindInstrument; a track may
// override the envelope and a few colour settings.
enum Wave {
    W_PULSE, W_SAW, W_TRIANGLE, W_SINE, W_FM, W_STRINGS, W_ORGAN,
    W_PLUCK, W_FLUTE, W_DRUMS
};
struct Instrument {
    Wave wave = W_SINE;
    float duty = 0.5f;                           // pulse width
    float attack = 0.005f, decay = 0.1f, sustain = 0.8f, release = 0.1f;  // s, s, 0-1, s
    float vibDepth = 0.0f, vibRate = 5.5f, vibDelay = 0.2f;   // semitones, Hz, s
    float fmRatio = 1.0f, fmIndex = 0.0f, fmDecay = 0.5f;    // FM: modulator
    float detune = 0.0f;                         // cents between paired oscillators
    float cutoff = 0.0f;                         // low-pass in Hz, 0 = none
    float cutoffEnv = 0.0f;                      // extra cutoff at the attack peak, Hz
    float resonance = 0.7f;
    float gain = 1.0f;
    float expDecay = 0.0f;                       // >0: amplitude also falls by e every expDecay s
};
bool FindInstrument(const std::string& name, Instrument* out);

// Drum pieces, named by one upper-case letter in scores.
enum Drum { D_NONE, D_KICK, D_SNARE, D_HAT, D_OPEN_HAT, D_CRASH, D_TOM_LOW, D_TOM_MID, D_CLAP };
Drum DrumFromLetter(char c);

// Renders one note (or drum hit) into `out` (mono), replacing its content:
// the gate time plus the release. `seed` feeds any noise.
void RenderNote(const Instrument& inst, double freq, Drum drum, double gateSeconds,
                float velocity, uint32_t seed, std::vector<float>* out);

// Adds `mono` into `dst` from frame `at`, panned (-1 left .. 1 right) with
// constant power, times `gain`. Frames past the end of dst are dropped.
void MixInto(Buffer* dst, const std::vector<float>& mono, size_t at, float pan, float gain);

// Effects on a whole buffer.
void Reverb(const Buffer& in, float size, float damping, Buffer* out);    // adds wet into out
void PingPongDelay(const Buffer& in, int delayFrames, float feedback, Buffer* out);  // adds wet into out

// Folds everything past `frames` back onto the start (the tail of a loop
// sounds over its beginning), then cuts to `frames`.
void FoldLoop(Buffer* buf, size_t frames);

// Sets the level: takes out any offset, brings the integrated loudness to
// `lufs` and limits so that the true peak stays at or under `truePeakDb`.
// `loop`: the sound repeats, so its seam must stay untouched.
void Master(Buffer* buf, double lufs, double truePeakDb, bool loop);

// ---- measures -----------------------------------------------------------------
// Level reported for silence (and for a sound no block of which passes the
// absolute gate).
constexpr double kSilence = -200.0;

// Integrated loudness in LUFS, K-weighted and gated as broadcast meters do
// (ITU-R BS.1770): 400 ms blocks every 100 ms, an absolute gate at -70 LUFS
// and a relative one 10 LU under the level of the blocks that pass it. A
// sound shorter than a block counts as one block of its own length. A
// buffer whose right channel is empty is mono.
double IntegratedLoudness(const Buffer& buf, int rate = kRate);
// Highest level between the samples too, read at four times the rate (the
// peak a converter's reconstruction reaches), linear. `wrap`: the sound
// is a loop, so its end runs on into its start.
double TruePeak(const Buffer& buf, bool wrap);
// dB of a linear level (kSilence for 0).
double Decibels(double level);
// The K-weighting's shelf and high-pass at `rate`, each b0 b1 b2 a1 a2.
void KWeightingCoefficients(double rate, double shelf[5], double highPass[5]);

// ---- scores -----------------------------------------------------------------
struct Score {
    std::string name;
    double tempo = 120;          // quarter notes per minute
    int meterNum = 4, meterDen = 4;
    int bars = 0;
    bool loop = true;
    double tail = 2.0;           // seconds kept after the last bar when not a loop
    float reverbMix = 0.25f, reverbSize = 0.8f;
    double delayBeats = 0.75;
    float delayFeedback = 0.3f;
    double BarSeconds() const { return meterNum * 4.0 / meterDen * 60.0 / tempo; }
    // Length of the composed piece in sample frames (whole bars).
    size_t Frames() const;
    struct Note {
        double beat;             // start, in quarter notes
        double beats;            // length, in quarter notes
        double freq;             // Hz (0 for drums)
        Drum drum;
        float velocity;
    };
    struct Track {
        std::string name;
        Instrument inst;
        float volume = 0.5f, pan = 0.0f, reverbSend = 0.2f, delaySend = 0.0f;
        float gate = 0.92f;      // fraction of each note's length before release
        float accent = 0.0f;     // extra velocity on the beat (more on the downbeat)
        std::vector<Note> notes;
    };
    std::vector<Track> tracks;
};

// Reads a score (format in media/scores/README.md). On failure returns false
// with "<name>:<line>: <reason>" in *error.
bool ParseScore(const std::string& text, const std::string& name, Score* out, std::string* error);
// Renders a parsed score at its mixing level (Master sets the file's level
// afterwards); loops are folded to exactly Frames() frames.
void RenderScore(const Score& score, Buffer* out);

// ---- effects ------------------------------------------------------------------
// The short effects made in code, by output file name ("hit.mp3"), before
// their level is set.
bool RenderEffect(const std::string& fileName, Buffer* out);

// ---- files --------------------------------------------------------------------
// 16-bit PCM; channels 1 (left only) or 2.
bool WriteWav(const std::string& path, const Buffer& buf, int channels, std::string* error);
// CBR MP3 through libmp3lame, with the LAME tag written so decoders trim the
// encoder delay and padding and the decoded length is exact. A loop is
// encoded with its wrap-around context so its seam codes like its middle.
bool WriteMp3(const std::string& path, const Buffer& buf, int kbps, int quality, bool loop,
              std::string* error);

}  // namespace snd
