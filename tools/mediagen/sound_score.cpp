// The score reader and the renderer that turns a score into a stereo
// buffer. The text format is described in media/scores/README.md.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/mediagen/sound_synth.h"

namespace snd {

namespace {

// A word of the score with the source line it stood on. Run cuts the text into these tokens and
// keeps macro bodies and track contents apart; Expand and Repeats copy them, line included, so an
// error that Play finds in a flattened track still points at the written text. For a word that
// came out of a macro, that is its line in the define, not the line of the $ word that used it.
struct Token {
    std::string text;
    int line;
};

// A string shorter than the prefix compares as different instead of reading past its end, so a
// lone "]" does not count as "]x".
bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string StripComment(const std::string& line) {
    size_t at = line.find("//");
    return at == std::string::npos ? line : line.substr(0, at);
}

// Splits on white space and never yields an empty word, so later code can look at a word's first
// character without checking.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Number of sharps (positive) or flats (negative) of a key name.
bool KeySignature(const std::string& name, int* fifths) {
    // A minor key shares the count of its relative major: Am stands at 0 like C, Cm at -3 like Eb.
    // Upper and lower case matter, and an unlisted name leaves *fifths untouched.
    static const std::map<std::string, int> kKeys = {
        {"C", 0}, {"G", 1}, {"D", 2}, {"A", 3}, {"E", 4}, {"B", 5}, {"F#", 6}, {"C#", 7},
        {"F", -1}, {"Bb", -2}, {"Eb", -3}, {"Ab", -4}, {"Db", -5}, {"Gb", -6}, {"Cb", -7},
        {"Am", 0}, {"Em", 1}, {"Bm", 2}, {"F#m", 3}, {"C#m", 4}, {"G#m", 5}, {"D#m", 6},
        {"A#m", 7}, {"Dm", -1}, {"Gm", -2}, {"Cm", -3}, {"Fm", -4}, {"Bbm", -5},
        {"Ebm", -6}, {"Abm", -7}};
    auto it = kKeys.find(name);
    if (it == kKeys.end()) return false;
    *fifths = it->second;
    return true;
}

// Accidental the key signature gives each letter a-g.
void KeyAccidentals(int fifths, int accidental[7]) {
    // The order in which key signatures add their sharps; flats arrive in exactly the reverse
    // order.
    static const char kSharps[] = "fcgdaeb";
    static const char kFlats[] = "beadgcf";
    for (int i = 0; i < 7; ++i) accidental[i] = 0;
    // Marks the first |fifths| letters of the matching list: D (2) raises f and c, Eb (-3) lowers
    // b, e and a. Both lists hold seven letters, the largest count KeySignature can return.
    for (int i = 0; i < std::abs(fifths); ++i) {
        char c = fifths > 0 ? kSharps[i] : kFlats[i];
        accidental[c - 'a'] = fifths > 0 ? 1 : -1;
    }
}

// Reads a score in two passes. Run first sorts the lines into header settings, macros and
// per-track tokens; after the last line it takes the tracks one by one through Expand (macros),
// Repeats (brackets) and Play (notes with times). Methods that can fail return false after Fail
// has written the message, and callers pass that straight up, so the first error is the one
// reported.
class Parser {
public:
    Parser(const std::string& name, Score* score, std::string* error)
        : name_(name), score_(score), error_(error) {}

    bool Run(const std::string& text);

private:
    // Returns false so that callers can write "return Fail(...)" and report and leave in one step.
    bool Fail(int line, const std::string& why) {
        *error_ = name_ + ":" + std::to_string(line) + ": " + why;
        return false;
    }
    bool Header(const std::vector<std::string>& w, int line);
    bool TrackHeader(const std::vector<std::string>& w, int line);
    bool Expand(const std::vector<Token>& in, int depth, std::vector<Token>* out);
    bool Repeats(const std::vector<Token>& in, size_t* at, int depth, std::vector<Token>* out);
    bool Play(Score::Track* track, const std::vector<Token>& tokens, int headerLine);
    bool Duration(const std::string& s, int line, double* beats);
    bool Pitch(const std::string& s, int line, Score::Track* track, double* freq, Drum* drum);
    // Beats are quarter notes whatever the meter: 3/4 gives 3 * 4 / 4 = 3 beats in a bar, and 6/8
    // gives 6 * 4 / 8 = 3 as well.
    double BarBeats() const { return score_->meterNum * 4.0 / score_->meterDen; }

    std::string name_;
    Score* score_;
    std::string* error_;
    std::map<std::string, std::vector<Token>> macros_;
    // Runs parallel to score_->tracks, as does trackLines_: entry t holds the unexpanded words of
    // track t. TrackHeader extends all three together, and Run relies on the shared index.
    std::vector<std::vector<Token>> trackTokens_;
    std::vector<int> trackLines_;
    // Semitone shift the key gives the letters a to g, index 0 being a. All zero, as in C major,
    // until a key line sets it.
    int accidental_[7] = {0, 0, 0, 0, 0, 0, 0};
    bool haveBars_ = false;
    // Sticky note state while playing a track.
    int octave_ = 4, transpose_ = 0;
    double beats_ = 1.0;
    float velocity_ = 0.8f;
};

// Line by line, an open define takes priority, then the words define and track, then the body of
// the current track; what is left is a header line. Header settings therefore have to stand before
// the first track, since later they would be read as notes. Playing waits until the whole text is
// in, so a track may use a macro that is defined further down.
bool Parser::Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::string macro;          // name of the define being read, or ""
    int macroLine = 0;
    bool inTrack = false;
    while (std::getline(in, raw)) {
        ++line;
        std::vector<std::string> w = Words(StripComment(raw));
        if (w.empty()) continue;
        if (!macro.empty()) {
            // The word end closes a define when it stands alone on its line; next to other words
            // it is stored as part of the body.
            if (w[0] == "end" && w.size() == 1) {
                macro.clear();
                continue;
            }
            for (auto& s : w) macros_[macro].push_back({s, line});
            continue;
        }
        // Tested before the track body, so a define may stand in the middle of a track; after its
        // end the following lines go on filling the same track.
        if (w[0] == "define") {
            if (w.size() < 2) return Fail(line, "define needs a name");
            if (macros_.count(w[1])) return Fail(line, "macro " + w[1] + " defined twice");
            macro = w[1];
            macroLine = line;
            // Creates the entry even when no words follow, so that Expand knows an empty macro and
            // a second define of the same name is noticed.
            macros_[macro];
            for (size_t i = 2; i < w.size(); ++i) macros_[macro].push_back({w[i], line});
            continue;
        }
        if (w[0] == "track") {
            if (!TrackHeader(w, line)) return false;
            inTrack = true;
            continue;
        }
        if (inTrack) {
            for (auto& s : w) trackTokens_.back().push_back({s, line});
            continue;
        }
        if (!Header(w, line)) return false;
    }
    // Reported at the line of the define, because an unclosed one swallows the rest of the text
    // and the last line would say nothing about the cause.
    if (!macro.empty()) return Fail(macroLine, "define " + macro + " has no end");
    if (!haveBars_ || score_->bars <= 0) return Fail(line, "no 'bars' line");
    if (score_->tracks.empty()) return Fail(line, "no tracks");
    for (size_t t = 0; t < score_->tracks.size(); ++t) {
        std::vector<Token> expanded, flat;
        if (!Expand(trackTokens_[t], 0, &expanded)) return false;
        size_t at = 0;
        if (!Repeats(expanded, &at, 0, &flat)) return false;
        if (at != expanded.size()) return Fail(expanded[at].line, "']' without '['");
        // Sticky values start afresh for each track; otherwise the octave, transpose, length or
        // velocity that ended one track would leak into the next.
        octave_ = 4;
        transpose_ = 0;
        beats_ = 1.0;
        velocity_ = 0.8f;
        if (!Play(&score_->tracks[t], flat, trackLines_[t])) return false;
    }
    return true;
}

bool Parser::Header(const std::vector<std::string>& w, int line) {
    const std::string& key = w[0];
    // Reads word i as a number that must fill the whole word and lie within lo and hi. The range
    // test is written as a negated "inside" so that a NaN, which fails all comparisons, is refused
    // too.
    auto number = [&](size_t i, double lo, double hi, double* v) {
        if (i >= w.size()) return Fail(line, key + ": missing value");
        char* end = nullptr;
        *v = std::strtod(w[i].c_str(), &end);
        if (!end || *end || !(*v >= lo && *v <= hi))
            return Fail(line, key + ": bad value '" + w[i] + "'");
        return true;
    };
    double v = 0, v2 = 0;
    // The title is accepted but its text is not stored.
    if (key == "title") return true;
    if (key == "tempo") {
        if (!number(1, 30, 300, &v)) return false;
        score_->tempo = v;
    } else if (key == "meter") {
        int n = 0, d = 0;
        // The denominator is limited to 2, 4 and 8, and a numerator of at least 1 keeps BarBeats
        // above zero, which Play needs because it divides by the bar length.
        if (w.size() != 2 || std::sscanf(w[1].c_str(), "%d/%d", &n, &d) != 2 || n < 1 || n > 16 ||
            (d != 2 && d != 4 && d != 8))
            return Fail(line, "meter: expected N/2, N/4 or N/8");
        score_->meterNum = n;
        score_->meterDen = d;
    } else if (key == "key") {
        int fifths = 0;
        if (w.size() != 2 || !KeySignature(w[1], &fifths)) return Fail(line, "key: unknown key");
        KeyAccidentals(fifths, accidental_);
    } else if (key == "bars") {
        if (!number(1, 1, 512, &v)) return false;
        score_->bars = (int)v;
        // Lets Run tell a written bars line from whatever value the score starts with.
        haveBars_ = true;
    } else if (key == "loop") {
        if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return Fail(line, "loop: yes or no");
        score_->loop = w[1] == "yes";
    } else if (key == "tail") {
        if (!number(1, 0, 10, &v)) return false;
        score_->tail = v;
    } else if (key == "reverb") {
        if (!number(1, 0, 2, &v) || !number(2, 0, 1, &v2)) return false;
        score_->reverbMix = (float)v;
        score_->reverbSize = (float)v2;
    } else if (key == "delay") {
        if (!number(1, 0.0625, 4, &v) || !number(2, 0, 0.9, &v2)) return false;
        score_->delayBeats = v;
        score_->delayFeedback = (float)v2;
    } else {
        return Fail(line, "unknown line '" + key + "' before the first track");
    }
    return true;
}

// Builds the track in a local copy: first the named instrument's preset, then the options on top,
// so "a=0.1" changes the attack for this track alone. The score receives it after all checks have
// passed.
bool Parser::TrackHeader(const std::vector<std::string>& w, int line) {
    if (w.size() < 3) return Fail(line, "track: expected 'track NAME INSTRUMENT [key=value ...]'");
    Score::Track track;
    track.name = w[1];
    if (!FindInstrument(w[2], &track.inst)) return Fail(line, "unknown instrument '" + w[2] + "'");
    for (size_t i = 3; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        if (eq == std::string::npos) return Fail(line, "track option '" + w[i] + "' is not key=value");
        std::string k = w[i].substr(0, eq);
        char* end = nullptr;
        double v = std::strtod(w[i].c_str() + eq + 1, &end);
        // With nothing after the '=', strtod stops on the terminating zero and looks successful,
        // hence the separate test for an empty value.
        if (!end || *end || eq + 1 == w[i].size()) return Fail(line, "bad number in '" + w[i] + "'");
        Instrument& in = track.inst;
        float f = (float)v;
        if (k == "vol") track.volume = f;
        else if (k == "pan") track.pan = f;
        else if (k == "rev") track.reverbSend = f;
        else if (k == "dly") track.delaySend = f;
        else if (k == "gate") track.gate = f;
        else if (k == "accent") track.accent = f;
        else if (k == "a") in.attack = f;
        else if (k == "d") in.decay = f;
        else if (k == "s") in.sustain = f;
        else if (k == "r") in.release = f;
        else if (k == "duty") in.duty = f;
        else if (k == "detune") in.detune = f;
        else if (k == "cutoff") in.cutoff = f;
        else if (k == "cutoffenv") in.cutoffEnv = f;
        else if (k == "vib") in.vibDepth = f;
        else if (k == "fmindex") in.fmIndex = f;
        else if (k == "fmratio") in.fmRatio = f;
        else if (k == "fmdecay") in.fmDecay = f;
        else if (k == "expdecay") in.expDecay = f;
        else return Fail(line, "unknown track option '" + k + "'");
        // Comes after the assignment, which does no harm since the track is still local and a
        // refused value never reaches the score. It also stops inf and nan, which strtod accepts.
        if (!std::isfinite(v) || v < -10 || v > 20000) return Fail(line, "value out of range in '" + w[i] + "'");
    }
    if (track.gate <= 0 || track.gate > 1) return Fail(line, "gate must be in (0, 1]");
    // fmDecay has to be above zero, not merely non-negative, because RenderNote divides by it.
    // Zero is fine for the others: Envelope has a branch for each.
    if (track.inst.release < 0 || track.inst.attack < 0 || track.inst.decay < 0 ||
        track.inst.fmDecay <= 0)
        return Fail(line, "envelope times must not be negative");
    score_->tracks.push_back(track);
    trackTokens_.emplace_back();
    trackLines_.push_back(line);
    return true;
}

// Replaces each $name by the macro's words, recursively, since bodies may use other macros. The
// words are appended to out in reading order.
bool Parser::Expand(const std::vector<Token>& in, int depth, std::vector<Token>* out) {
    // Also what ends a macro that uses itself, directly or through others: its depth keeps growing
    // until this limit turns it into an error.
    if (depth > 16) return Fail(in.empty() ? 0 : in[0].line, "macros nest too deeply");
    for (const Token& t : in) {
        if (t.text[0] != '$') {
            out->push_back(t);
            continue;
        }
        auto it = macros_.find(t.text.substr(1));
        if (it == macros_.end()) return Fail(t.line, "unknown macro " + t.text);
        if (!Expand(it->second, depth + 1, out)) return false;
    }
    return true;
}

// Copies tokens to out and unrolls "[ ... ]xN". The cursor *at is shared by all levels: an inner
// call stops on its "]xN" without consuming it, so that the caller can read the count. "[ c [ d
// ]x2 ]x2" becomes c d d c d d.
bool Parser::Repeats(const std::vector<Token>& in, size_t* at, int depth, std::vector<Token>* out) {
    while (*at < in.size()) {
        const Token& t = in[*at];
        if (t.text == "[") {
            ++*at;
            std::vector<Token> body;
            if (!Repeats(in, at, depth + 1, &body)) return false;
            // The inner call returned at the end of the tokens instead of at a closing bracket;
            // the error names the line of the opening one.
            if (*at >= in.size()) return Fail(t.line, "'[' without ']xN'");
            // Skips the two characters "]x". A missing or unreadable count yields 0 and is refused
            // by the range test.
            int times = std::atoi(in[*at].text.c_str() + 2);
            if (times < 1 || times > 64) return Fail(in[*at].line, "repeat count must be 1-64");
            ++*at;
            for (int i = 0; i < times; ++i) out->insert(out->end(), body.begin(), body.end());
        } else if (StartsWith(t.text, "]x")) {
            if (depth == 0) return Fail(t.line, "']x' without '['");
            return true;
        } else {
            out->push_back(t);
            ++*at;
        }
    }
    return true;
}

// Turns the part after the colon into quarter-note beats. "4" is 4 / 4 = 1 beat, "4." is 1.5, and
// "8t" is 0.5 * 2 / 3, a third of a beat, so three of them fill one. *beats is written on success
// alone, which leaves the sticky length intact after an error.
bool Parser::Duration(const std::string& s, int line, double* beats) {
    size_t i = 0;
    int n = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) n = n * 10 + (s[i++] - '0');
    if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32)
        return Fail(line, "length ':" + s + "': expected 1, 2, 4, 8, 16 or 32");
    double b = 4.0 / n;
    for (; i < s.size(); ++i) {
        if (s[i] == '.') b *= 1.5;
        else if (s[i] == 't') b *= 2.0 / 3.0;
        else return Fail(line, "length ':" + s + "': unexpected '" + s.substr(i, 1) + "'");
    }
    *beats = b;
    return true;
}

// Reads one note or drum letter. On a drum track freq stays 0 and drum is set; elsewhere it is the
// other way round. An octave digit is kept in octave_ for the notes that follow, whereas an
// accidental holds for this note alone.
bool Parser::Pitch(const std::string& s, int line, Score::Track* track, double* freq, Drum* drum) {
    *freq = 0;
    *drum = D_NONE;
    if (track->inst.wave == W_DRUMS) {
        if (s.size() == 1 && DrumFromLetter(s[0]) != D_NONE) {
            *drum = DrumFromLetter(s[0]);
            return true;
        }
        return Fail(line, "'" + s + "' is not a drum (K S H O C T M P)");
    }
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};   // a b c d e f g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') return Fail(line, "'" + s + "' is not a note");
    int letter = s[0] - 'a';
    size_t i = 1;
    int acc = accidental_[letter];
    if (i < s.size() && (s[i] == '#' || s[i] == 'b' || s[i] == '=')) {
        // A written accidental replaces the one from the key instead of adding to it: in G, "f" is
        // sharp, "f#" is the same note and "f=" is natural.
        acc = s[i] == '#' ? 1 : s[i] == 'b' ? -1 : 0;
        ++i;
    }
    if (i < s.size() && std::isdigit((unsigned char)s[i])) {
        octave_ = s[i] - '0';
        ++i;
    }
    if (i != s.size()) return Fail(line, "'" + s + "' is not a note");
    // Octave 4 starts at note 60, so a4 is (4 + 1) * 12 + 9 = 69, which the formula below maps to
    // 440 Hz. In the key of G, f4 is 60 + 5 + 1 = 66, about 370 Hz.
    int midi = (octave_ + 1) * 12 + kSemitone[letter] + acc + transpose_;
    if (midi < 12 || midi > 120) return Fail(line, "note '" + s + "' out of range");
    *freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Walks the flat tokens with a running position in beats and appends notes to the track. Velocity
// and transpose words change the sticky state and take no time; notes, chords, rests and ties move
// the position on by the current length.
bool Parser::Play(Score::Track* track, const std::vector<Token>& tokens, int headerLine) {
    double at = 0;
    std::vector<size_t> last;   // notes of the last chord, for ties
    const double bar = BarBeats();
    auto onBar = [&](double beat) {
        double k = beat / bar;
        // Triplet lengths are not exact in binary, so positions are compared with a small
        // tolerance instead of for equality.
        return std::fabs(k - std::round(k)) < 1e-6;
    };
    for (const Token& t : tokens) {
        const std::string& s = t.text;
        if (s == "|") {
            if (!onBar(at))
                return Fail(t.line, "bar line in track " + track->name + " at beat " +
                                        std::to_string(at) + ", not on a bar");
            continue;
        }
        if (s[0] == 'v' && s.size() > 1 && std::isdigit((unsigned char)s[1])) {
            int v = std::atoi(s.c_str() + 1);
            if (v < 0 || v > 150) return Fail(t.line, "velocity out of range");
            velocity_ = v / 100.0f;
            continue;
        }
        // The sign or zero after the t is what marks a transpose: "t-12" goes down an octave and
        // "t0" returns to normal. The value replaces the former one, it does not add to it.
        if (s[0] == 't' && s.size() > 1 && (s[1] == '+' || s[1] == '-' || s[1] == '0')) {
            transpose_ = std::atoi(s.c_str() + 1);
            if (std::abs(transpose_) > 24) return Fail(t.line, "transpose out of range");
            continue;
        }
        size_t colon = s.find(':');
        std::string head = s.substr(0, colon);
        // The length goes straight into beats_, so it also holds for later words without one: in
        // "c:8 d e" all three last half a beat. Rests and ties set it too.
        if (colon != std::string::npos && !Duration(s.substr(colon + 1), t.line, &beats_)) return false;
        if (head == "r") {
            last.clear();
        } else if (head == "~") {
            if (last.empty()) return Fail(t.line, "tie '~' without a note before it");
            // A tie lengthens the notes already stored instead of striking new ones: "c:4 ~:8"
            // leaves one note of 1.5 beats. All notes of a chord grow together, and a rest in
            // between makes the tie an error.
            for (size_t i : last) track->notes[i].beats += beats_;
        } else {
            last.clear();
            size_t from = 0;
            // Chord notes are read from left to right and share start, length and velocity; an
            // octave written on one carries to the next, as in "c4+e+g". The <= lets a trailing
            // '+' produce an empty piece, which Pitch refuses.
            while (from <= head.size()) {
                size_t plus = head.find('+', from);
                std::string one = head.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                double freq;
                Drum drum;
                if (!Pitch(one, t.line, track, &freq, &drum)) return false;
                last.push_back(track->notes.size());
                track->notes.push_back({at, beats_, freq, drum, velocity_});
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        at += beats_;
    }
    double total = score_->bars * bar;
    // A looping piece needs its tracks to fill the bars exactly, or they would drift apart at the
    // repeat; a piece played once may have tracks that stop early. Eight bars of 3/4 make 24
    // beats.
    if (score_->loop ? std::fabs(at - total) > 1e-6 : at > total + 1e-6)
        return Fail(tokens.empty() ? headerLine : tokens.back().line,
                    "track " + track->name + " lasts " + std::to_string(at) + " beats, the piece " +
                        std::to_string(total));
    return true;
}

}  // namespace

// The length of the bars alone. RenderScore adds room for the ringing after it and, for a loop,
// cuts the result back to this count.
size_t Score::Frames() const { return (size_t)std::llround(bars * BarSeconds() * kRate); }

// Resets *out first, so nothing of an earlier score survives. On failure it returns false with the
// message in *error, and *out may be partly filled.
bool ParseScore(const std::string& text, const std::string& name, Score* out, std::string* error) {
    *out = Score();
    out->name = name;
    Parser parser(name, out, error);
    return parser.Run(text);
}

// Renders each track dry into its own buffer, then adds that to the mix and, scaled by the track's
// sends, to the inputs of the reverb and the echo. Both effects run once for the whole piece and
// add their output to the mix.
void RenderScore(const Score& score, Buffer* out) {
    const size_t frames = score.Frames();
    const double secondsPerBeat = 60.0 / score.tempo;
    // A loop renders several seconds past its end so that releases, echoes
    // and the reverb can be folded back over its start.
    const size_t extra = (size_t)((score.loop ? 8.0 : score.tail) * kRate);
    const size_t total = frames + extra;
    Buffer mix, reverbIn, delayIn;
    mix.Resize(total);
    reverbIn.Resize(total);
    delayIn.Resize(total);
    std::vector<float> note;
    for (size_t t = 0; t < score.tracks.size(); ++t) {
        const Score::Track& track = score.tracks[t];
        Buffer dry;
        dry.Resize(total);
        for (size_t n = 0; n < track.notes.size(); ++n) {
            const Score::Note& nt = track.notes[n];
            // Sounding time in seconds, without the release: one beat at tempo 120 lasts 0.5 s,
            // and a gate of 0.9 holds it for 0.45 s.
            double gate = nt.beats * secondsPerBeat * track.gate;
            // Derived from the track and note positions alone, so the same score renders the same
            // way again, while inserting a note or moving a track changes the noise of those after
            // it.
            uint32_t seed = (uint32_t)(t * 7919u + n * 104729u + 1u);
            float velocity = nt.velocity;
            if (std::fabs(nt.beat - std::round(nt.beat)) < 1e-6) {
                double bar = nt.beat / (score.meterNum * 4.0 / score.meterDen);
                bool downbeat = std::fabs(bar - std::round(bar)) < 1e-6;
                // Notes on a whole beat get the accent, those on the first beat of a bar one and a
                // half times as much: an accent of 0.2 gives factors of 1.2 and 1.3. Notes between
                // beats stay as they are.
                velocity *= 1.0f + track.accent * (downbeat ? 1.5f : 1.0f);
            }
            // A player never strikes two notes alike; a little seeded spread
            // keeps repeated patterns from sounding stamped out.
            velocity *= 1.0f + 0.05f * Noise(seed).Next();
            RenderNote(track.inst, nt.freq, nt.drum, gate, velocity, seed, &note);
            // Computed from the beat itself rather than by adding up note lengths, so rounding to
            // whole frames does not accumulate over the piece.
            size_t start = (size_t)std::llround(nt.beat * secondsPerBeat * kRate);
            MixInto(&dry, note, start, track.pan, track.volume);
        }
        for (size_t i = 0; i < total; ++i) {
            mix.left[i] += dry.left[i];
            mix.right[i] += dry.right[i];
            // The sends are taken from the dry track, which already contains pan and volume, so
            // turning a track down lowers its reverb and echo as well.
            reverbIn.left[i] += dry.left[i] * track.reverbSend * score.reverbMix;
            reverbIn.right[i] += dry.right[i] * track.reverbSend * score.reverbMix;
            delayIn.left[i] += dry.left[i] * track.delaySend;
            delayIn.right[i] += dry.right[i] * track.delaySend;
        }
    }
    int delayFrames = (int)std::lround(score.delayBeats * secondsPerBeat * kRate);
    PingPongDelay(delayIn, delayFrames, score.delayFeedback, &mix);
    Reverb(reverbIn, score.reverbSize, 0.35f, &mix);
    if (score.loop) {
        FoldLoop(&mix, frames);
    } else {
        // Let the last notes ring, then fade the tail to silence.
        size_t fade = std::min(extra, (size_t)(0.4 * kRate));
        for (size_t i = 0; i < fade; ++i) {
            float g = (float)(fade - i) / (float)fade;
            mix.left[total - fade + i] *= g;
            mix.right[total - fade + i] *= g;
        }
    }
    *out = std::move(mix);
}

}  // namespace snd
