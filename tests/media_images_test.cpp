// The generated pictures and the stage: every picture the game loads is in
// the built media folder at the size the game cuts and places it at, the
// stage is playable from the fighters' start points, and the generator
// gives the same bytes on every run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/replay_support.h"
#include "tests/support/temp_media.h"
#include "tools/replay/replay.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    const char* path;   // as the game passes it
    int count;          // strip pieces; 0 = a single picture
    int width, height;  // a piece's size, or the picture's
};

// Strip sizes are the ones the game cuts; single pictures have the sizes
// the game's placement needs (full screen, or centred on a point).
const Picture kPictures[] = {
    {"media\\chara\\yusya.png", 9, 192, 64},
    {"media\\chara\\wizard.png", 9, 192, 64},
    {"media\\chara\\golem.png", 10, 192, 64},
    {"media\\chara\\wiz2.png", 9, 192, 64},
    {"media\\chara\\syusya.png", 9, 192, 64},
    {"media\\title.png", 0, 640, 480},
    {"media\\select.png", 0, 36, 18},
    {"media\\continue.png", 0, 640, 480},
    {"media\\batler.png", 1, 640, 480},
    {"media\\story\\OP01.png", 0, 640, 480},
    {"media\\story\\OP02.png", 0, 640, 480},
    {"media\\story\\OP03.png", 0, 640, 480},
    {"media\\story\\op04.png", 0, 640, 480},
    {"media\\story\\op05.png", 0, 640, 480},
    {"media\\story\\op06.png", 0, 640, 480},
    {"media\\story\\op07.png", 0, 640, 480},
    {"media\\story\\aima01.png", 0, 640, 480},
    {"media\\story\\aima02.png", 0, 640, 480},
    {"media\\story\\aima03.png", 0, 640, 480},
    {"media\\story\\aima21.png", 0, 640, 480},
    {"media\\story\\aima31.png", 0, 640, 480},
    {"media\\story\\aima32.png", 0, 640, 480},
    {"media\\story\\final01.png", 0, 640, 480},
    {"media\\story\\final02.png", 0, 640, 480},
    {"media\\story\\final03.png", 0, 640, 480},
    {"media\\story\\final04.png", 0, 640, 480},
    {"media\\story\\final05.png", 0, 640, 480},
    {"media\\story\\ms00.png", 0, 640, 480},
    {"media\\story\\ms01.png", 0, 640, 480},
    {"media\\story\\ms02.png", 0, 640, 480},
    {"media\\story\\ms03.png", 0, 640, 480},
    {"media\\story\\ms04.png", 0, 640, 480},
    {"media\\story\\ms05.png", 0, 640, 480},
    {"media\\story\\ms06.png", 0, 640, 480},
    {"media\\story\\ms07.png", 0, 640, 480},
    {"media\\story\\ms08.png", 0, 640, 480},
    {"media\\story\\ms09.png", 0, 640, 480},
    {"media\\story\\ms10.png", 0, 640, 480},
    {"media\\story\\ms11.png", 0, 640, 480},
    {"media\\story\\ms12.png", 0, 640, 480},
    {"media\\story\\ms13.png", 0, 640, 480},
    {"media\\story\\ms14.png", 0, 640, 480},
    {"media\\story\\ms15.png", 0, 640, 480},
    {"media\\story\\ED01.png", 0, 640, 480},
    {"media\\story\\ED02.png", 0, 640, 480},
    {"media\\story\\ED03.png", 0, 640, 480},
    {"media\\story\\ED04.png", 0, 640, 480},
    {"media\\story\\ys01.png", 0, 640, 480},
    {"media\\story\\ys02.png", 0, 640, 480},
    {"media\\story\\ys03.png", 0, 640, 480},
    {"media\\story\\ys04.png", 0, 640, 480},
    {"media\\story\\ys05.png", 0, 640, 480},
    {"media\\story\\ws01.png", 0, 640, 480},
    {"media\\story\\ws02.png", 0, 640, 480},
    {"media\\story\\ws03.png", 0, 640, 480},
    {"media\\story\\ws04.png", 0, 640, 480},
    {"media\\story\\gs01.png", 0, 640, 480},
    {"media\\story\\gs02.png", 0, 640, 480},
    {"media\\story\\gs03.png", 0, 640, 480},
    {"media\\story\\wizst.png", 0, 64, 64},
    {"media\\story\\golemst.png", 0, 64, 64},
    {"media\\story\\yusyast.png", 0, 64, 64},
    {"media\\story\\maoust.png", 0, 64, 64},
    {"media\\sakaba\\cursor1.png", 0, 128, 184},
    {"media\\sakaba\\cursor2.png", 0, 128, 184},
    {"media\\sakaba\\cursor3.png", 0, 128, 184},
    {"media\\sakaba\\sakaba.png", 3, 640, 480},
    {"media\\skill\\1win.png", 0, 460, 240},
    {"media\\skill\\2win.png", 0, 460, 240},
    {"media\\skill\\1pup.png", 0, 380, 100},
    {"media\\skill\\2pup.png", 0, 380, 100},
    {"media\\skill\\back.png", 2, 640, 480},
    {"media\\skill\\y_1.png", 0, 460, 140},
    {"media\\skill\\y_2.png", 0, 460, 140},
    {"media\\skill\\w_1.png", 0, 460, 140},
    {"media\\skill\\w_2.png", 0, 460, 140},
    {"media\\skill\\g_1.png", 0, 460, 140},
    {"media\\skill\\g_2.png", 0, 460, 140},
    {"media\\chara\\s_flash.png", 2, 64, 64},
    {"media\\chara\\b_flash.png", 2, 192, 64},
    {"media\\chara\\b2_flash.png", 2, 192, 64},
    {"media\\chara\\fist_flash.png", 2, 192, 64},
    {"media\\weapon\\weapon01.png", 0, 56, 24},
    {"media\\weapon\\weapon02.png", 0, 56, 24},
    {"media\\weapon\\weapon03.png", 0, 56, 24},
    {"media\\weapon\\weapon04.png", 0, 56, 24},
    {"media\\chara\\fist.png", 0, 56, 32},
    {"media\\clash01.bmp", 3, 64, 106},
    {"media\\hit01.bmp", 0, 64, 64},
    // Markers hang 30 px left of and 100 px above the body centre: 60 px
    // wide centres them, 68 px high ends their pointer over the head.
    {"media\\chara\\1p.png", 0, 60, 68},
    {"media\\chara\\2p.png", 0, 60, 68},
    {"media\\chara\\cpu.png", 0, 60, 68},
};

std::string HostPath(const char* gamePath) {
    std::string p = std::string(TARNHOLLOW_BINARY_DIR) + "/";
    for (const char* c = gamePath; *c; ++c) p += *c == '\\' ? '/' : *c;
    return p;
}

platform::Rgba Decode(const char* gamePath) {
    platform::Rgba img;
    std::string reason;
    EXPECT_TRUE(platform::DecodeImage(HostPath(gamePath), &img, &reason)) << gamePath << ": " << reason;
    return img;
}

int Alpha(const platform::Rgba& img, int x, int y) {
    return img.pixels[((size_t)y * img.width + x) * 4 + 3];
}

class MediaImages : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
    }
};

TEST_F(MediaImages, EveryPictureLoadsAtItsSize) {
    EXPECT_EQ(sizeof kPictures / sizeof kPictures[0], 92u);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        if (p.count == 0) {
            int h = LoadImageHandle(p.path, 0);
            ASSERT_GT(h, 0);
            EXPECT_EQ(headless::ImageWidth(h), p.width);
            EXPECT_EQ(headless::ImageHeight(h), p.height);
            continue;
        }
        int handles[10] = {};
        ASSERT_EQ(LoadImageStrip(p.path, p.count, p.count, 1, p.width, p.height, handles, 0), 0);
        for (int i = 0; i < p.count; ++i) {
            ASSERT_GT(handles[i], 0);
            EXPECT_EQ(headless::ImageWidth(handles[i]), p.width);
            EXPECT_EQ(headless::ImageHeight(handles[i]), p.height);
        }
        // A strip is one row: exactly count pieces across, nothing left over.
        platform::Rgba whole = Decode(p.path);
        EXPECT_EQ(whole.width, p.count * p.width);
        EXPECT_EQ(whole.height, p.height);
    }
}

// ---- The fighters -----------------------------------------------------------

namespace {

// The game's own numbers for a fighter resting on a floor: the piece is drawn
// centred at the truncated body point, the foot point is 26 px below it, and
// its foot circles (radius 8) find a floor whose line lies less than one
// radius below their centres. A fall at its 400 px/s cap, at 60 frames a
// second, enters that band anywhere in its last step, so on average the foot
// point comes to rest half a step inside: radius - step / 2 above the line.
const int kPieceW = 192, kPieceH = 64;
const float kFootBelowBody = 26, kFootRadius = 8, kFallCap = 400, kFrameSeconds = 1.0f / 60;

// The piece row just above the floor line of a fighter resting there.
int RestingFloorRow() {
    const int line = 420;   // any floor line: the result does not depend on it
    float rest = kFootRadius - kFallCap * kFrameSeconds / 2;
    float posY = line - kFootBelowBody - rest;
    int top = (int)posY - kPieceH / 2;
    return line - 1 - top;
}

struct FighterStrip {
    const char* path;
    int count;
    bool sword;   // swings a blade (the golem punches)
};
const FighterStrip kFighterStrips[] = {{"media\\chara\\yusya.png", 9, true},
                                       {"media\\chara\\wizard.png", 9, true},
                                       {"media\\chara\\golem.png", 10, false},
                                       {"media\\chara\\wiz2.png", 9, true},
                                       {"media\\chara\\syusya.png", 9, true}};

// Opaque extent of one piece within columns [x0, x1).
struct Extent {
    int lowest = -1, left = kPieceW, right = -1;
};
Extent PieceExtent(const platform::Rgba& img, int piece, int x0 = 0, int x1 = kPieceW, int y0 = 0) {
    Extent e;
    for (int y = y0; y < kPieceH; ++y)
        for (int x = x0; x < x1; ++x)
            if (Alpha(img, piece * kPieceW + x, y) > 0) {
                e.lowest = std::max(e.lowest, y);
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
    return e;
}

}  // namespace

// Every pose of every fighter, lying down included, has its lowest pixels
// on the floor a resting fighter stands on: not hovering above it, not sunk.
TEST_F(MediaImages, FightersStandOnTheFloorTheyRestOn) {
    const int floorRow = RestingFloorRow();
    EXPECT_EQ(floorRow, 62);
    for (const FighterStrip& s : kFighterStrips) {
        SCOPED_TRACE(s.path);
        platform::Rgba img = Decode(s.path);
        ASSERT_EQ(img.width, s.count * kPieceW);
        for (int piece = 0; piece < s.count; ++piece) {
            SCOPED_TRACE(piece);
            // The figure itself: the sword's swoosh reaches far in front.
            Extent body = PieceExtent(img, piece, kPieceW / 2 - 40, kPieceW / 2 + 40);
            ASSERT_GE(body.lowest, 0) << "empty pose";
            EXPECT_NEAR(body.lowest, floorRow, 2);
            if (piece <= 3) {
                EXPECT_NEAR((body.left + body.right) / 2.0, kPieceW / 2, 12) << "body off centre";
            }
        }
    }
}

// The stand/walk cycle also plays while a fighter stands still, so its
// steps stay short: the feet never spread much wider than in the stance.
TEST_F(MediaImages, WalkStepsStayCloseToTheStance) {
    for (const FighterStrip& s : kFighterStrips) {
        SCOPED_TRACE(s.path);
        platform::Rgba img = Decode(s.path);
        int stance = 0;
        for (int piece = 0; piece <= 3; ++piece) {
            SCOPED_TRACE(piece);
            // The feet: the lowest four rows of the pose.
            Extent feet = PieceExtent(img, piece, 0, kPieceW, PieceExtent(img, piece).lowest - 3);
            ASSERT_GE(feet.right, feet.left);
            int span = feet.right - feet.left + 1;
            if (piece == 0) stance = span;
            EXPECT_LE(span, stance + 4);
        }
    }
}

// The swoosh of a sword swing ends where the blade still hits: the game
// turns a 74 px blade about a point below the body, so the arc reaches
// 74 px in front of the body point.
TEST_F(MediaImages, SwordSwooshReachesTheBladesHitLine) {
    const int kBladeReach = 74, kAttackPiece = 5;
    for (const FighterStrip& s : kFighterStrips) {
        if (!s.sword) continue;
        SCOPED_TRACE(s.path);
        platform::Rgba img = Decode(s.path);
        Extent e = PieceExtent(img, kAttackPiece);
        EXPECT_NEAR(e.right, kPieceW / 2 + kBladeReach, 2);
    }
}

// The same through the game itself. Where a landing ends within the foot
// circles' band depends on the frame it came in, so this takes every rest
// of a run with many landings (the fall at the battle start onto a floor and
// onto a platform, a walk off the platform, jumps at odd moments by both
// players) and asks that the typical one is drawn on the line, and that
// the battle start, which every round shows, is too.
TEST_F(MediaImages, RestingFightersAreDrawnOnTheFloorLine) {
    // Player 1 starts above a platform (its right foot circle over it),
    // player 2 above the floor.
    struct TempMedia {
        fs::path base = tempmedia::LinkRealMedia("rest");
        ~TempMedia() { if (!base.empty()) fs::remove_all(base); }
    } media;
    const fs::path& base = media.base;
    ASSERT_FALSE(base.empty());
    const float floorY = 420, platformY = 340, platformX1 = 100, platformX2 = 200;
    ASSERT_TRUE(tempmedia::ReplaceLink(base / "media" / "firstmap.txt",
                                       "0,420,640,420\r\n100,340,200,340\r\n"));
    std::string script =
        "frame 5 tap UP 2\n"      // title: two players
        "frame 10 tap SPACE 2\n"  // the select screen
        "frame 20 tap 2\n"        // both confirm the hero: the battle starts at frame 21
        "frame 20 tap PERIOD\n"
        "frame 140 down A\n"      // player 1 walks off the platform's left end
        "frame 250 up A\n";
    const int kJumps = 8;
    for (int k = 0; k < kJumps; ++k) {
        script += "frame " + std::to_string(300 + k * 97) + " tap W 2\n";
        script += "frame " + std::to_string(330 + k * 89) + " tap UP 2\n";
    }
    script += "end 1200\n";
    ReplayOptions options;
    options.baseDir = base.string();
    ReplayResult r = RunReplayScript(script, options);
    ASSERT_TRUE(r.scriptOk) << r.error;
    std::vector<std::string> lines = replay::Lines(r.output);
    ASSERT_EQ(lines.size(), 1200u);

    headless::Reset();
    headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
    platform::Rgba hero = Decode("media\\chara\\yusya.png");
    int feetRow = PieceExtent(hero, 0, kPieceW / 2 - 40, kPieceW / 2 + 40).lowest;

    // How far below the floor line's top row the feet of each rest are drawn
    // (0: on it, negative: above it).
    std::vector<int> misses;
    for (const char* player : {"p1", "p2"}) {
        bool wasDown = false, first = true;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            bool down = replay::Num(line, "sceneState") == SCENE_BATTLE &&
                        replay::Num(line, "onGround", player) == 1 && replay::Num(line, "jumping", player) == 0;
            if (down && !wasDown) {
                float posX = (float)replay::Num(line, "posX", player);
                float posY = (float)replay::Num(line, "posY", player);
                bool onPlatform = posY + kFootBelowBody <= platformY && posX + 8 > platformX1 && posX - 8 < platformX2;
                float floorLine = onPlatform ? platformY : floorY;
                int top = (int)posY - kPieceH / 2;   // the piece is centred at the truncated body point
                int miss = top + feetRow - ((int)floorLine - 1);
                SCOPED_TRACE(std::string(player) + " rests at frame " + std::to_string(i) + ", foot point " +
                             std::to_string(floorLine - (posY + kFootBelowBody)) + " px above the line");
                if (first) {
                    EXPECT_LE(std::abs(miss), 2) << "the battle start";
                }
                first = false;
                misses.push_back(miss);
            }
            wasDown = down;
        }
    }
    // The two battle-start falls, the walk off the platform and the jumps.
    ASSERT_GE(misses.size(), 3u + 2 * kJumps);
    std::sort(misses.begin(), misses.end());
    EXPECT_LE(std::abs(misses[misses.size() / 2]), 1) << "the typical rest";
}

// Story pages other than the fading ones are drawn over the backdrop: they
// must leave it visible, and keep clear of the portrait at the centre.
TEST_F(MediaImages, StoryPanelsLeaveTheMiddleClear) {
    const struct {
        const char* path;
        bool opaque;
    } pages[] = {{"media\\story\\OP01.png", true},   {"media\\story\\ED03.png", true},
                 {"media\\story\\op04.png", false},  {"media\\story\\ms00.png", false},
                 {"media\\story\\ms07.png", false},  {"media\\story\\ws01.png", false},
                 {"media\\story\\gs03.png", false},  {"media\\story\\ys05.png", false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.path);
        platform::Rgba img = Decode(p.path);
        ASSERT_EQ(img.width, 640);
        int clearCentre = 0, clearAll = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                bool clear = Alpha(img, x, y) == 0;
                clearAll += clear;
                // The portrait: 64 px drawn three times larger at (320, 240).
                if (x >= 224 && x < 416 && y >= 144 && y < 336) clearCentre += clear;
            }
        if (p.opaque) {
            EXPECT_EQ(clearAll, 0);
        } else {
            EXPECT_EQ(clearCentre, 192 * 192);
            EXPECT_GT(clearAll, 640 * 480 / 2);
        }
    }
}

// ---- The story screens as the player sees them -------------------------------

// One frame of the story scene with the real media, as the window would show
// it: the frame's pictures, each scaled about its centre (nearest neighbour,
// as the window does) and blended over what lies beneath.
struct Layer {
    const platform::Rgba* img;
    int x0, y0, w, h;   // where it lands on the screen
    int scale;
    bool transparent;
    int tint[3];
    int A(int sx, int sy) const {   // the picture's alpha at a screen pixel, 0 outside
        if (sx < x0 || sy < y0 || sx >= x0 + w || sy >= y0 + h) return 0;
        return transparent ? img->pixels[((size_t)((sy - y0) / scale) * img->width + (sx - x0) / scale) * 4 + 3] : 255;
    }
};

struct StoryFrame {
    std::vector<Layer> layers;   // in drawing order
    std::vector<uint8_t> rgb = std::vector<uint8_t>(640 * 480 * 3, 0);
};

// Decoded once per file; the layers keep pointing into this map.
const platform::Rgba& Picture(const std::string& hostPath) {
    static std::map<std::string, platform::Rgba> cache;
    auto found = cache.find(hostPath);
    if (found != cache.end()) return found->second;
    platform::Rgba& img = cache[hostPath];
    std::string reason;
    EXPECT_TRUE(platform::DecodeImage(hostPath, &img, &reason)) << hostPath << ": " << reason;
    return img;
}

StoryFrame ShowStory(int chapter, int page, int subPage) {
    storyChapter = chapter;
    storyPage = page;
    storySubPage = subPage;
    sceneMusicStarted = 1;
    headless::ClearRecords();
    RunStoryScene();
    StoryFrame f;
    for (const headless::DrawCall& d : headless::Draws()) {
        if (d.op != headless::OP_IMAGE_ROTATED || !d.drawn) continue;
        const platform::Rgba& img = Picture(headless::ImagePath(d.handle));
        // Story pictures are whole files, never pieces of a strip, and are
        // drawn upright at whole scales.
        EXPECT_EQ(img.width, headless::ImageWidth(d.handle));
        EXPECT_EQ(d.angle, 0.0);
        int k = (int)d.scale;
        EXPECT_EQ(k, d.scale);
        Layer l{&img, 0, 0, img.width * k, img.height * k, k, d.transparent != 0, {d.tintR, d.tintG, d.tintB}};
        l.x0 = d.x - l.w / 2;
        l.y0 = d.y - l.h / 2;
        f.layers.push_back(l);
        for (int y = std::max(0, l.y0); y < std::min(480, l.y0 + l.h); ++y)
            for (int x = std::max(0, l.x0); x < std::min(640, l.x0 + l.w); ++x) {
                int a = l.A(x, y);
                const uint8_t* src = &img.pixels[((size_t)((y - l.y0) / k) * img.width + (x - l.x0) / k) * 4];
                uint8_t* dst = &f.rgb[((size_t)y * 640 + x) * 3];
                for (int c = 0; c < 3; ++c) dst[c] = (uint8_t)((src[c] * l.tint[c] / 255 * a + dst[c] * (255 - a)) / 255);
            }
    }
    return f;
}

// The top of the text box: the first row below the middle of the screen
// that the page covers (nearly opaque) across most of its width.
int BoxTop(const Layer& page) {
    for (int y = 240; y < 480; ++y) {
        int covered = 0;
        for (int x = 80; x < 560; ++x) covered += page.A(x, y) >= 200;
        if (covered > 480 * 9 / 10) return y;
    }
    return -1;
}

// The lowest screen row that a bust covers.
int BustBottom(const Layer& bust) {
    for (int y = bust.y0 + bust.h - 1; y >= bust.y0; --y)
        for (int x = bust.x0; x < bust.x0 + bust.w; ++x)
            if (bust.A(x, y) > 0) return y;
    return -1;
}

// Beacon flames on the screen: runs of columns holding the flame's colour
// above the valley.
int BeaconFlames(const StoryFrame& f) {
    std::ifstream pal(std::string(TARNHOLLOW_SOURCE_DIR) + "/media/art/palette.txt");
    std::string name, hex;
    unsigned flame = 0;
    while (pal >> name) {
        if (name[0] == '#') {
            std::getline(pal, hex);
            continue;
        }
        pal >> hex;
        if (name == "beacon") flame = (unsigned)std::stoul(hex.substr(1), nullptr, 16);
    }
    EXPECT_NE(flame, 0u) << "no beacon colour in the palette";
    int flames = 0;
    bool inFlame = false;
    for (int x = 0; x < 640; ++x) {
        bool here = false;
        for (int y = 40; y < 320 && !here; ++y) {
            const uint8_t* p = &f.rgb[((size_t)y * 640 + x) * 3];
            here = ((unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2]) == flame;
        }
        flames += here && !inFlame;
        inFlame = here;
    }
    return flames;
}

// Every story screen the player reads: the same text box from page to page,
// each portrait bust standing on it, and the ridge alight once the story says
// the beacons burn again.
TEST_F(MediaImages, StoryScreensShareOneBoxAndFollowTheStory) {
    ASSERT_EQ(LoadAssets(), 1);
    const struct {
        int chapter, first, last, intros;
    } chapters[] = {{1, 0, 6, 4}, {2, 7, 9, 3}, {3, 10, 12, 5}, {4, 13, 25, 0}, {5, 27, 38, 0}};
    // The pages after the beacons are lit again (ms14, ms15, the end); the
    // chapter backdrop alone shows two of its five burning.
    auto alight = [](int page) { return page == 33 || page == 34 || page == 38; };
    int firstTop = -1, screens = 0;
    for (const auto& ch : chapters) {
        // The pages (not the cards that fade), then the intro sub-pages.
        for (int step = ch.first; step <= ch.last + ch.intros; ++step) {
            int page = std::min(step, ch.last + 1), sub = page > ch.last ? step - page : -1;
            if (page <= 2 || (page >= 35 && page <= 37)) continue;
            SCOPED_TRACE(testing::Message() << "chapter " << ch.chapter << " page " << page << " sub-page " << sub);
            StoryFrame f = ShowStory(ch.chapter, page, sub);
            ++screens;
            const Layer* text = nullptr;
            const Layer* bust = nullptr;
            for (const Layer& l : f.layers) {
                if (l.scale == 3) bust = &l;
                else if (&l != &f.layers[0]) text = &l;   // the first is the backdrop
            }
            ASSERT_NE(text, nullptr);
            int top = BoxTop(*text);
            ASSERT_GT(top, 0) << "no text box";
            if (firstTop < 0) firstTop = top;
            EXPECT_EQ(top, firstTop) << "the box moves";
            EXPECT_EQ(bust != nullptr, (page > 17 && page <= 25) || page > ch.last);
            if (bust) {
                EXPECT_LE(std::abs(top - 1 - BustBottom(*bust)), 2) << "bust ends at " << BustBottom(*bust);
            } else {
                EXPECT_EQ(BeaconFlames(f), alight(page) ? 5 : 2);
            }
        }
    }
    EXPECT_EQ(screens, 4 + 3 + 3 + 13 + 9 + 4 + 3 + 5);
}

// ---- The stage ------------------------------------------------------------

std::vector<MapSegment> LoadStage() {
    int f = OpenReadFile("media\\firstmap.txt", 0);
    EXPECT_NE(f, 0);
    if (!f) return {};
    LoadMapSegments(f);
    return std::vector<MapSegment>(mapSegments, mapSegments + mapSegmentCount);
}

bool IsFloor(const MapSegment& s) {
    return s.x2 > s.x1 && std::fabs(s.angle) <= 70.0f * 3.14159265f / 180.0f;
}

// Drop a fighter straight down from (x, y) with the game's foot circles and
// contact search; the floor it first touches, or nullptr.
MapSegment* LandFrom(float x, float y) {
    for (float cy = y; cy < 480; cy += 1.0f) {
        Circle feet[2] = {{x - 8, cy + 26, 8}, {x + 8, cy + 26, 8}};
        MapSegment* floor = nullptr;
        MapSegment* wall = nullptr;
        FindMapContacts(feet, &floor, &wall);
        if (floor) return floor;
    }
    return nullptr;
}

TEST_F(MediaImages, StageFileIsCrLfAndWithinTheLimits) {
    std::ifstream in(std::string(TARNHOLLOW_BINARY_DIR) + "/media/firstmap.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            ++lines;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    EXPECT_LE(lines, 128);
    std::vector<MapSegment> stage = LoadStage();
    // One segment per line, none repeated by a malformed line.
    EXPECT_EQ((int)stage.size(), lines + (text.back() == '\n' ? 0 : 1));
    for (size_t i = 1; i < stage.size(); ++i)
        EXPECT_FALSE(stage[i].x1 == stage[i - 1].x1 && stage[i].y1 == stage[i - 1].y1 &&
                     stage[i].x2 == stage[i - 1].x2 && stage[i].y2 == stage[i - 1].y2)
            << "line " << i + 1 << " repeats the line before";
}

// Whether a fighter can walk the stage end to end and always comes back to
// a floor is the walking test's (battle_arena_walk_test.cpp): a fighter
// dropped straight down finds a floor at every x on stages that still
// swallow it the moment it walks up a slope.
TEST_F(MediaImages, StageIsPlayable) {
    std::vector<MapSegment> stage = LoadStage();
    ASSERT_FALSE(stage.empty());
    int leftWalls = 0, rightWalls = 0;
    for (const MapSegment& s : stage) {
        // Everything stays below the status display.
        EXPECT_GT(std::min(s.y1, s.y2), 110.0f);
        if (!IsFloor(s)) (std::max(s.x1, s.x2) < 320 ? leftWalls : rightWalls)++;
    }
    EXPECT_GE(leftWalls, 1);
    EXPECT_GE(rightWalls, 1);

    // Both fighters fall from their start points onto the same main floor.
    MapSegment* p1 = LandFrom(200, 40);
    MapSegment* p2 = LandFrom(400, 40);
    ASSERT_NE(p1, nullptr);
    ASSERT_EQ(p1, p2);
    EXPECT_GE(p1->y1, 380.0f);

    // Every raised floor lies over another one and low enough above it that
    // a sword swung from below reaches a fighter standing on it: the
    // computer never jumps, so it must be able to fight a player 1 who
    // stands anywhere. The blade (74 px from a pivot 32 px below the body
    // centre) reaches a body circle 33 px higher at the 70 px the computer
    // stops at, and the resting heights differ by up to 8 px.
    int platforms = 0;
    for (const MapSegment& s : stage) {
        if (!IsFloor(s) || (s.x1 == p1->x1 && s.y1 == p1->y1 && s.x2 == p1->x2 && s.y2 == p1->y2)) continue;
        for (float t : {0.0f, 0.5f, 0.99f}) {
            float x = s.x1 + (s.x2 - s.x1) * t, top = s.y1 + (s.y2 - s.y1) * t;
            MapSegment* below = LandFrom(x, top - 26 + 9);
            ASSERT_NE(below, nullptr) << "nothing under the floor at x " << x;
            float belowY = below->y1 + (below->y2 - below->y1) * (x - below->x1) / (below->x2 - below->x1);
            EXPECT_GT(belowY - top, 9.0f) << "floor at x " << x;
            EXPECT_LE(belowY - top, 25.0f) << "floor at x " << x << " is out of a sword's reach from below";
        }
        ++platforms;
    }
    EXPECT_GE(platforms, 2);
}

// The arena picture has its grass where the stage's floors are.
TEST_F(MediaImages, ArenaDrawsTheFloorsWhereTheStageHasThem) {
    std::vector<MapSegment> stage = LoadStage();
    platform::Rgba back = Decode("media\\skill\\back.png");
    ASSERT_EQ(back.width, 1280);
    for (int variant = 0; variant < 2; ++variant)
        for (const MapSegment& s : stage) {
            if (!IsFloor(s)) continue;
            for (float t : {0.1f, 0.5f, 0.9f}) {
                // Clear of the dramatic variant's red vignette at the screen's edges.
                float at = std::min(std::max(s.x1 + (s.x2 - s.x1) * t, 30.0f), 609.0f);
                float u = (at - s.x1) / (s.x2 - s.x1);
                int x = (int)at;
                int y = (int)std::round(s.y1 + (s.y2 - s.y1) * u);
                const uint8_t* on = &back.pixels[((size_t)(y + 1) * back.width + x + 640 * variant) * 4];
                const uint8_t* above = &back.pixels[((size_t)(y - 12) * back.width + x + 640 * variant) * 4];
                SCOPED_TRACE(testing::Message() << "variant " << variant << " at " << x << "," << y);
                // Grass is green-dominant; the air above it is not the same colour.
                EXPECT_GT(on[1], on[0]);
                EXPECT_GT(on[1], on[2]);
                EXPECT_FALSE(on[0] == above[0] && on[1] == above[1] && on[2] == above[2]);
            }
        }
}

// The status plate's window behind each small portrait fits the figure the
// game draws there: every fighter's first frame at 0.4, centred at (105, 35)
// for player 1 and (405, 35) for player 2, inside the window with at most
// 6 px of air on any side.
TEST_F(MediaImages, PortraitWindowsFitTheDrawnPortraits) {
    // Where the opaque pixels of all five first frames land on the screen,
    // relative to the portrait's centre.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const char* strip : {"media\\chara\\yusya.png", "media\\chara\\syusya.png", "media\\chara\\wizard.png",
                              "media\\chara\\golem.png", "media\\chara\\wiz2.png"}) {
        platform::Rgba img = Decode(strip);
        ASSERT_EQ(img.height, 64) << strip;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 192; ++x) {
                if (Alpha(img, x, y) == 0) continue;
                left = std::min(left, (x - 96) * 0.4f);
                right = std::max(right, (x + 1 - 96) * 0.4f);
                top = std::min(top, (y - 32) * 0.4f);
                bottom = std::max(bottom, (y + 1 - 32) * 0.4f);
            }
    }
    ASSERT_LT(left, right);
    platform::Rgba back = Decode("media\\skill\\back.png");
    for (int variant = 0; variant < 2; ++variant)
        for (int side = 0; side < 2; ++side) {
            int cx = 105 + 300 * side, cy = 35, off = 640 * variant;
            SCOPED_TRACE(testing::Message() << "variant " << variant << ", player " << side + 1);
            // The window's fill, walked out from the portrait's centre.
            auto px = [&](int x, int y) {
                const uint8_t* p = &back.pixels[((size_t)y * back.width + x + off) * 4];
                return (p[0] << 16) | (p[1] << 8) | p[2];
            };
            int fill = px(cx, cy);
            int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
            while (x0 > 0 && px(x0 - 1, cy) == fill) --x0;
            while (x1 < 639 && px(x1 + 1, cy) == fill) ++x1;
            while (y0 > 0 && px(cx, y0 - 1) == fill) --y0;
            while (y1 < 479 && px(cx, y1 + 1) == fill) ++y1;
            // The whole window is that one fill: nothing in it but the air.
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) ASSERT_EQ(px(x, y), fill) << x << "," << y;
            float figLeft = cx + left, figRight = cx + right, figTop = cy + top, figBottom = cy + bottom;
            EXPECT_LE(x0, figLeft);
            EXPECT_GE(x1 + 1, figRight);
            EXPECT_LE(y0, figTop);
            EXPECT_GE(y1 + 1, figBottom);
            EXPECT_LE(figLeft - x0, 6.0f);
            EXPECT_LE(x1 + 1 - figRight, 6.0f);
            EXPECT_LE(figTop - y0, 6.0f);
            EXPECT_LE(y1 + 1 - figBottom, 6.0f);
        }
}

// ---- Determinism ------------------------------------------------------------

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(MediaImages, GeneratorGivesTheSameBytesTwice) {
    std::string gen = std::string(TARNHOLLOW_BINARY_DIR) + "/mediagen";
    ASSERT_TRUE(fs::exists(gen));
    char pattern[] = "/tmp/tarnhollow_mediagen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    for (const char* run : {"a", "b"}) {
        std::string cmd = gen + " " + TARNHOLLOW_SOURCE_DIR "/media " + (dir / run).string() + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    const char* sample[] = {"chara/yusya.png", "chara/golem.png", "title.png", "sakaba/sakaba.png",
                            "skill/back.png",  "story/OP01.png",  "story/ms03.png", "story/gs01.png",
                            "story/ws01.png",  "story/ms14.png", "batler.png",
                            "clash01.bmp",     "hit01.bmp",       "firstmap.txt"};
    for (const char* f : sample) {
        std::string a = ReadAll(dir / "a" / f), b = ReadAll(dir / "b" / f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == b) << f << " differs between two runs";
    }
    // The build's own folder came from the same sources.
    EXPECT_TRUE(ReadAll(dir / "a" / "title.png") == ReadAll(std::string(TARNHOLLOW_BINARY_DIR) + "/media/title.png"));
    fs::remove_all(dir);
}

}  // namespace
