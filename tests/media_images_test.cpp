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
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "shell/shell.h"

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

// Every fighter pose has something in it, and the standing poses put the
// feet 26 px below the piece's centre, where the game's floor test looks.
TEST_F(MediaImages, FightersStandOnTheirFeet) {
    const struct {
        const char* path;
        int count;
    } strips[] = {{"media\\chara\\yusya.png", 9}, {"media\\chara\\wizard.png", 9}, {"media\\chara\\golem.png", 10},
                  {"media\\chara\\wiz2.png", 9}, {"media\\chara\\syusya.png", 9}};
    for (const auto& s : strips) {
        SCOPED_TRACE(s.path);
        platform::Rgba img = Decode(s.path);
        ASSERT_EQ(img.width, s.count * 192);
        for (int piece = 0; piece < s.count; ++piece) {
            int lowest = -1, left = 192, right = -1;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 192; ++x)
                    if (Alpha(img, piece * 192 + x, y) > 0) {
                        lowest = std::max(lowest, y);
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            SCOPED_TRACE(piece);
            ASSERT_GE(lowest, 0) << "empty pose";
            // 32 + 26 = 58 is the foot line; the outline may add a row.
            EXPECT_GE(lowest, 57);
            EXPECT_LE(lowest, 59);
            if (piece <= 3) {
                EXPECT_NEAR((left + right) / 2.0, 96, 12) << "body off centre";
            }
        }
    }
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
