// The score reader and the loop folding of the sound generator, tested on
// small scores. The generator is a build tool outside the game's libraries;
// its two encoder-free sources are built into the test binary as well.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/mediagen/sound_synth.h"

namespace {

std::string Header(const char* extra = "") {
    return std::string("tempo 120\nmeter 4/4\nbars 1\nloop yes\n") + extra;
}

struct BadScore {
    const char* what;
    std::string text;
    const char* message;   // part of the error
    int line;
};

TEST(ScoreReader, RejectsMistakesNamingTheLine) {
    const BadScore cases[] = {
        {"bar line off the bar", Header() + "track a sine\nc4:4 c:2 |\nc:4\n", "not on a bar", 6},
        {"loop one beat short", Header() + "track a sine\nc4:4 c c\n", "lasts 3", 6},
        {"played-once piece too long", "tempo 120\nbars 1\nloop no\ntrack a sine\nc4:1 c:4\n", "lasts 5", 5},
        {"unknown instrument", Header() + "track a kazoo\nc4:1\n", "unknown instrument", 5},
        {"unknown macro", Header() + "track a sine\n$verse\n", "unknown macro", 6},
        {"repeat never closed", Header() + "track a sine\n[ c4:4\n", "without ']xN'", 6},
        {"close without open", Header() + "track a sine\nc4:1 ]x2\n", "without '['", 6},
        {"odd length", Header() + "track a sine\nc4:3\n", "expected 1, 2, 4", 6},
        {"drum in a melody", Header() + "track a sine\nK:1\n", "not a note", 6},
        {"note in the drums", Header() + "track a drums\nc4:1\n", "not a drum", 6},
        {"tie with nothing to tie", Header() + "track a sine\n~:1\n", "tie", 6},
        {"no length in bars", "tempo 120\ntrack a sine\nc4:1\n", "no 'bars'", 3},
        {"define without end", Header() + "define v c4:1\ntrack a sine\n$v\n", "has no end", 5},
        {"empty second track", Header() + "track a sine\nc4:1\ntrack b sine\n", "track b lasts 0", 7},
    };
    for (const BadScore& c : cases) {
        SCOPED_TRACE(c.what);
        snd::Score score;
        std::string error;
        ASSERT_FALSE(snd::ParseScore(c.text, "x.txt", &score, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("x.txt:" + std::to_string(c.line) + ":", 0), 0u) << error;
    }
}

double Midi(double freq) { return 69.0 + 12.0 * std::log2(freq / 440.0); }

// The key signature sharpens or flattens plain letters; written accidentals
// win; a note without an octave keeps the last one.
TEST(ScoreReader, KeySignatureAndAccidentals) {
    std::string text = "tempo 120\nmeter 4/4\nkey D\nbars 2\nloop yes\ntrack a sine\n"
                       "f4:4 f=4 c5 bb4 | g#3:4 g e b |\n";
    snd::Score score;
    std::string error;
    ASSERT_TRUE(snd::ParseScore(text, "k.txt", &score, &error)) << error;
    const double expected[] = {66, 65, 73, 70, 56, 55, 52, 59};   // MIDI numbers
    ASSERT_EQ(score.tracks[0].notes.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(Midi(score.tracks[0].notes[i].freq), expected[i], 1e-9) << i;
}

// Repeats, macros, triplets, chords and ties place every note on its beat.
TEST(ScoreReader, TimingOfRepeatsTiesAndTriplets) {
    std::string text = Header("define trip [ c4:8t ]x3\nend\n") +
                       "track a sine\n$trip c4+e4:4 ~:4 r:4 |\n";
    snd::Score score;
    std::string error;
    ASSERT_TRUE(snd::ParseScore(text, "t.txt", &score, &error)) << error;
    const std::vector<snd::Score::Note>& n = score.tracks[0].notes;
    ASSERT_EQ(n.size(), 5u);
    const double starts[] = {0, 1.0 / 3, 2.0 / 3, 1, 1};
    const double lengths[] = {1.0 / 3, 1.0 / 3, 1.0 / 3, 2, 2};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(n[i].beat, starts[i], 1e-9) << i;
        EXPECT_NEAR(n[i].beats, lengths[i], 1e-9) << i;
    }
}

// A loop is exactly its bars long, and a note ringing past the end is
// heard over the start instead of being cut off.
TEST(ScoreRender, LoopFoldsItsTailOverTheStart) {
    // One bar of 3/4 at 90: 2 s exactly; the last beat's note rings on.
    std::string text = "tempo 90\nmeter 3/4\nbars 1\nloop yes\nreverb 0 0.5\n"
                       "track a sine vol=0.5 rev=0 r=0.5\nr:2 a4:4 |\n";
    snd::Score score;
    std::string error;
    ASSERT_TRUE(snd::ParseScore(text, "l.txt", &score, &error)) << error;
    EXPECT_EQ(score.Frames(), 88200u);
    snd::Buffer buf;
    snd::RenderScore(score, &buf);
    ASSERT_EQ(buf.Frames(), 88200u);
    auto rms = [&](size_t from, size_t to) {
        double s = 0;
        for (size_t i = from; i < to; ++i) s += buf.left[i] * buf.left[i];
        return std::sqrt(s / (to - from));
    };
    double held = rms(88200 - 4410, 88200);
    double start = rms(0, 2205);
    double middle = rms(30000, 50000);   // during the rest
    EXPECT_GT(held, 0.05);
    EXPECT_GT(start, held * 0.2) << "release not carried over the seam";
    EXPECT_LT(middle, 1e-6);
    // The seam itself is smooth: no step between the last and first sample
    // larger than the wave's own steps.
    double step = std::fabs(buf.left[0] - buf.left[88199]);
    double largest = 0;
    for (size_t i = 88200 - 4410; i + 1 < 88200; ++i)
        largest = std::max(largest, (double)std::fabs(buf.left[i + 1] - buf.left[i]));
    EXPECT_LE(step, largest * 1.5);
}

TEST(ScoreRender, FoldLoopAddsEveryWrapOnce) {
    snd::Buffer buf;
    buf.Resize(10);
    for (int i = 0; i < 10; ++i) buf.left[i] = buf.right[i] = (float)(i + 1);
    snd::FoldLoop(&buf, 4);
    // 1+5+9, 2+6+10, 3+7, 4+8
    const float expected[] = {15, 18, 10, 12};
    ASSERT_EQ(buf.Frames(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buf.left[i], expected[i]);
        EXPECT_EQ(buf.right[i], expected[i]);
    }
}

}  // namespace
