// The stage: its segments, read afresh from the stage file at start-up and
// at every battle start, and the two hooks the rest of the game reaches it by.
#include <cmath>
#include <cstdio>

#include "battle/battle.h"
#include "platform/platform.h"

static const char kStagePath[] = "media\\firstmap.txt";
static const int kMaxSegments = 128;
// "読み込みエラー" / "ゲームを終了してください" in Shift-JIS.
static const char kLoadErrorCaption[] =
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b";
static const char kLoadErrorText[] =
    "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2";

MapSegment mapSegments[kMaxSegments] = {};
int mapSegmentCount = 0;
void (*stageResetHook)() = &ResetStage;
void (*stageFrameHook)() = &UpdateStage;

// Nothing on a line is validated and no line is skipped: a number a line
// lacks keeps its value from the line before, so a blank line repeats the
// previous segment and a line of two numbers joins a new start point to the
// previous end point.
void LoadMapSegments(int file) {
    mapSegmentCount = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    char buffer[1024];
    while (IsReadFileAtEnd(file) == 0) {
        if (mapSegmentCount >= kMaxSegments) {
            std::fprintf(stderr, "tarnhollow: %s: more than %d lines, the rest is ignored\n",
                         kStagePath, kMaxSegments);
            break;
        }
        buffer[0] = 0;
        if (ReadFileLine(buffer, 1023, file) < 0) {
            // Reading again at the same place would never end.
            std::fprintf(stderr, "tarnhollow: %s: read failed, the rest is ignored\n",
                         kStagePath);
            break;
        }
        buffer[sizeof buffer - 1] = 0;
        std::sscanf(buffer, "%d,%d,%d,%d", &x1, &y1, &x2, &y2);

        MapSegment& segment = mapSegments[mapSegmentCount];
        segment.x1 = static_cast<float>(x1);
        segment.y1 = static_cast<float>(y1);
        segment.x2 = static_cast<float>(x2);
        segment.y2 = static_cast<float>(y2);
        float dx = segment.x2 - segment.x1;
        float dy = segment.y2 - segment.y1;
        segment.angle = static_cast<float>(std::atan2(static_cast<double>(dy),
                                                      static_cast<double>(dx)));
        mapSegmentCount++;
    }
    CloseReadFile(file);
}

void ResetStage() {
    int file = OpenReadFile(kStagePath, 0);
    if (file == 0) {
        // The game goes on after the box, on the stage it read last.
        ShowMessageBox(kLoadErrorCaption, kLoadErrorText);
    } else {
        LoadMapSegments(file);
    }
    player1.posX = 200.0f;
    player1.posY = 40.0f;
    player2.posX = 400.0f;
    player2.posY = 40.0f;
    player1.velX = player1.velY = 0.0f;
    player2.velX = player2.velY = 0.0f;
    player1Shot = Projectile{};
    player2Shot = Projectile{};
}

// This stage has nothing that moves.
void UpdateStage() {}
