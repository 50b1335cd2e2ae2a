// Reading the stage file and the stage reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/temp_files.h"

namespace {

// Tests how ResetStage turns the text of media/firstmap.txt into mapSegments and mapSegmentCount,
// and how it places the fighters and clears the shots. Each test gets its own temporary folder,
// which SetUp makes the headless base directory. A test writes the stage file first, then calls
// ResetStage, then compares the globals, mostly through ExpectStage. Without a written file the
// same call takes the failure path, which shows a message box and keeps the old segments.
const char kCaption[] = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b";
// A \x escape takes in each hex digit that follows it, so plain text starting with a digit or a
// letter from a to f must go into a separate literal.
const char kText[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2";

class StageFile : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        headless::Reset();
        ResetGameState();
        dir = tempfiles::MakeDir("stage");
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
        ASSERT_EQ(mkdir((dir + "/media").c_str(), 0755), 0);
        headless::SetBaseDirectory(dir);
    }
    // The file has to go before the folders, because rmdir removes only empty ones. Results are
    // ignored, since a test may not have written a stage file at all.
    void TearDown() override {
        std::remove((dir + "/media/firstmap.txt").c_str());
        rmdir((dir + "/media").c_str());
        rmdir(dir.c_str());
    }
    // The case table writes several files in turn to this one path, so a write has to replace the
    // old content completely.
    void WriteStage(const std::string& bytes) {
        ASSERT_TRUE(tempfiles::Write(dir + "/media/firstmap.txt", bytes));
    }
};

struct Seg4 {
    float x1, y1, x2, y2;
};

// The count is asserted first, so a wrong number of segments ends the comparison before entries
// that were not filled are read. The angle is worked out from the end points, for example atan2(0,
// 640) = 0 for a floor from (0,400) to (640,400).
void ExpectStage(std::initializer_list<Seg4> expected) {
    ASSERT_EQ(mapSegmentCount, static_cast<int>(expected.size()));
    int i = 0;
    for (const Seg4& e : expected) {
        const MapSegment& s = mapSegments[i];
        EXPECT_EQ(s.x1, e.x1) << "segment " << i;
        EXPECT_EQ(s.y1, e.y1) << "segment " << i;
        EXPECT_EQ(s.x2, e.x2) << "segment " << i;
        EXPECT_EQ(s.y2, e.y2) << "segment " << i;
        EXPECT_FLOAT_EQ(s.angle, std::atan2(e.y2 - e.y1, e.x2 - e.x1))
            << "segment " << i;
        i++;
    }
}

TEST_F(StageFile, LinesBecomeSegmentsAndMissingNumbersCarryOver) {
    struct Case {
        const char* what;
        std::string file;
        std::initializer_list<Seg4> segments;
    } cases[] = {
        {"one line with its line end", "0,400,640,400\r\n", {{0, 400, 640, 400}}},
        {"one line without a line end", "0,400,640,400", {{0, 400, 640, 400}}},
        {"an empty line repeats the one before", "0,400,640,400\r\n\r\n",
         {{0, 400, 640, 400}, {0, 400, 640, 400}}},
        {"two numbers give a new start point", "0,400,640,400\r\n100,300",
         {{0, 400, 640, 400}, {100, 300, 640, 400}}},
        {"a blank before a comma ends the line's numbers", "0,400,640,400\r\n5 ,1,2,3",
         {{0, 400, 640, 400}, {5, 400, 640, 400}}},
        {"blanks after commas and signs are fine", " -5, +6, 7,8 trailing text",
         {{-5, 6, 7, 8}}},
        {"a line of text repeats the one before", "1,2,3,4\r\nwall\r\n",
         {{1, 2, 3, 4}, {1, 2, 3, 4}}},
        {"the first line's missing numbers are 0", "7,8\r\n", {{7, 8, 0, 0}}},
        {"right to left and straight down", "640,400,0,400\r\n0,0,0,100",
         {{640, 400, 0, 400}, {0, 0, 0, 100}}},
        {"an empty file", "", {}},
    };
    // Nothing is reset between cases, so a new file must not inherit from the old one: 7,8 gives
    // 7,8,0,0 although the case before it ended on 1,2,3,4, and the empty file brings the count
    // from 2 down to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStage(c.file);
        ResetStage();
        ExpectStage(c.segments);
    }
    // An empty file counts as read; the box is only for a file that cannot be opened.
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(StageFile, AnglesOfFloorsAndWalls) {
    WriteStage("0,400,640,400\r\n640,400,0,400\r\n0,0,0,100\r\n");
    ResetStage();
    ASSERT_EQ(mapSegmentCount, 3);
    EXPECT_EQ(mapSegments[0].angle, 0.0f);
    // Direction matters: right to left is atan2(0, -640), half a turn, although the line covers
    // the same floor. Since y grows downwards, straight down is a positive quarter turn.
    EXPECT_FLOAT_EQ(mapSegments[1].angle, 3.14159265f);
    EXPECT_FLOAT_EQ(mapSegments[2].angle, 1.57079633f);
}

TEST_F(StageFile, LongLinesAreReadIn1022BytePieces) {
    // Lone LFs end no line, so this whole file is one line; the second piece
    // starts exactly at "9,8,7,6".
    std::string first = "1,2,3,4\n";
    // The first line has 8 bytes, so 1014 fillers bring the first piece to exactly 1022. The
    // second piece yields one segment only, because its numbers after the lone LF belong to the
    // same line.
    std::string file = first + std::string(1022 - first.size(), 'x') + "9,8,7,6\n5,5,5,5";
    WriteStage(file);
    ResetStage();
    ExpectStage({{1, 2, 3, 4}, {9, 8, 7, 6}});
}

TEST_F(StageFile, MoreThan128LinesStopAtTheTableAndSayItOnce) {
    std::string file;
    // Line i runs from x = i to i + 1, so an entry's coordinates tell which line it came from;
    // entry 127 must be 127 to 128.
    for (int i = 0; i < 140; i++) file += std::to_string(i) + ",0," + std::to_string(i + 1) + ",0\r\n";
    WriteStage(file);
    testing::internal::CaptureStderr();
    ResetStage();
    std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(mapSegmentCount, 128);
    EXPECT_EQ(mapSegments[127].x1, 127.0f);
    EXPECT_EQ(mapSegments[127].x2, 128.0f);
    size_t at = err.find("firstmap.txt");
    ASSERT_NE(at, std::string::npos) << err;
    // Twelve lines are over the limit, but the file may be named only once.
    EXPECT_EQ(err.find("firstmap.txt", at + 1), std::string::npos) << err;
}

// The boundary case: the table is full, yet no line was dropped, so nothing may be written to
// stderr.
TEST_F(StageFile, Exactly128LinesAreNoComplaint) {
    std::string file;
    for (int i = 0; i < 128; i++) file += "0,400,640,400\r\n";
    WriteStage(file);
    testing::internal::CaptureStderr();
    ResetStage();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mapSegmentCount, 128);
}

TEST_F(StageFile, ResetPlacesFightersAtRestAndClearsShots) {
    WriteStage("0,400,640,400\r\n");
    // Both fighters start away from their places and in motion, so each coordinate and speed must
    // really be written to pass.
    player1.posX = 17; player1.posY = 18; player1.velX = 5; player1.velY = -280;
    player2.posX = 600; player2.posY = 300; player2.velX = -120; player2.velY = 400;
    player1.hp = 12;
    player2.jumping = 1;
    player1Shot = Projectile{1, 10, 20, 300, 0, 1, SHOT_SLOWING};
    player2Shot = Projectile{1, 30, 40, -300, 0, 0, SHOT_POISON};

    ResetStage();

    EXPECT_EQ(player1.posX, 200.0f);
    EXPECT_EQ(player1.posY, 40.0f);
    EXPECT_EQ(player2.posX, 400.0f);
    EXPECT_EQ(player2.posY, 40.0f);
    EXPECT_EQ(player1.velX, 0.0f);
    EXPECT_EQ(player1.velY, 0.0f);
    EXPECT_EQ(player2.velX, 0.0f);
    EXPECT_EQ(player2.velY, 0.0f);
    EXPECT_EQ(player1.hp, 12);       // nothing else about the fighters changes
    EXPECT_EQ(player2.jumping, 1);
    for (const Projectile* shot : {&player1Shot, &player2Shot}) {
        EXPECT_EQ(shot->active, 0);
        EXPECT_EQ(shot->posX, 0.0f);
        EXPECT_EQ(shot->velX, 0.0f);
        EXPECT_EQ(shot->facingLeft, 0);
        EXPECT_EQ(shot->kind, 0);
    }
}

TEST_F(StageFile, MissingFileShowsOneBoxKeepsTheStageAndStillPlacesFighters) {
    // This entry marks the old stage; it must survive a reset that finds no file.
    mapSegments[0] = MapSegment{0, 400, 640, 400, 0};
    mapSegmentCount = 1;
    player1.posX = 17;
    player2.velY = 400;
    player2Shot.active = 1;

    ResetStage();

    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    // The headless backend records a box as caption, a bar and text, and both parts are compared
    // byte for byte.
    EXPECT_EQ(headless::MessageBoxes()[0], std::string(kCaption) + "|" + kText);
    EXPECT_EQ(mapSegmentCount, 1);
    EXPECT_EQ(mapSegments[0].x2, 640.0f);
    EXPECT_EQ(player1.posX, 200.0f);
    EXPECT_EQ(player2.velY, 0.0f);
    EXPECT_EQ(player2Shot.active, 0);

    // Every later reset asks again.
    ResetStage();
    EXPECT_EQ(headless::MessageBoxes().size(), 2u);
}

TEST_F(StageFile, TheHooksLeadToTheStage) {
    WriteStage("0,400,640,400\r\n");
    // Asserted before the calls, because calling through a null pointer would end the whole test
    // program.
    ASSERT_NE(stageResetHook, nullptr);
    ASSERT_NE(stageFrameHook, nullptr);
    stageResetHook();
    EXPECT_EQ(mapSegmentCount, 1);
    stageFrameHook();   // this stage has nothing to do per frame
    EXPECT_EQ(mapSegmentCount, 1);
}

}  // namespace
