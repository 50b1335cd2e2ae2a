// Circle and segment tests and the map-contact search.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

class Geometry : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
    }
};

MapSegment Seg(float x1, float y1, float x2, float y2) {
    return MapSegment{x1, y1, x2, y2, 0.0f};
}

// As the stage reader builds them, with the angle filled in.
MapSegment StageSeg(float x1, float y1, float x2, float y2) {
    return MapSegment{x1, y1, x2, y2, std::atan2(y2 - y1, x2 - x1)};
}

void SetStage(std::initializer_list<MapSegment> segments) {
    mapSegmentCount = 0;
    for (const MapSegment& s : segments) mapSegments[mapSegmentCount++] = s;
}

TEST_F(Geometry, AddVec2AddsComponentwise) {
    Vec2 sum = AddVec2(Vec2{-120.0f, 0.5f}, Vec2{10.0f, -2.0f});
    EXPECT_EQ(sum.x, -110.0f);
    EXPECT_EQ(sum.y, -1.5f);
}

TEST_F(Geometry, CircleTouchesSegmentFromStartToJustBeforeEnd) {
    const MapSegment floor = Seg(0, 100, 100, 100);
    struct Case {
        float x, y;
        bool touches;
    } cases[] = {
        {50, 93, true},     // 7 px from the line
        {50, 92, false},    // exactly one radius away
        {50, 107, true},    // from below counts as well
        {0, 95, true},      // over the start point
        {100, 95, false},   // over the end point
        {-3, 100, false},   // covers the start point, centre beyond it
        {103, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentTouchesCircle(floor, Circle{c.x, c.y, 8}), c.touches)
            << "(" << c.x << ", " << c.y << ")";
}

TEST_F(Geometry, ZeroLengthSegmentTouchesNothing) {
    EXPECT_FALSE(SegmentTouchesCircle(Seg(10, 10, 10, 10), Circle{10, 10, 8}));
}

TEST_F(Geometry, SegmentsCrossIncludingTouchesAndCollinearOnes) {
    const MapSegment a = Seg(0, 0, 10, 0);
    struct Case {
        MapSegment b;
        bool crosses;
        const char* what;
    } cases[] = {
        {Seg(5, -5, 5, 5), true, "through the middle"},
        {Seg(10, 0, 10, 5), true, "touching the end"},
        {Seg(20, 0, 30, 0), true, "on the same line, apart"},
        {Seg(0, 1, 10, 1), false, "parallel"},
        {Seg(5, 1, 5, 5), false, "short of the line"},
        {Seg(20, -5, 20, 5), false, "crosses the line beyond the end"},
        {Seg(4, 0, 4, 0), true, "a point on the segment"},
        {Seg(4, 2, 4, 2), false, "a point off the line"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentsCross(a, c.b), c.crosses) << c.what;
        EXPECT_EQ(SegmentsCross(c.b, a), c.crosses) << c.what << " (swapped)";
    }
}

// Foot circles of a fighter standing with its feet at (200, 393 + 8).
const Circle kFeet[2] = {{192, 393, 8}, {208, 393, 8}};

TEST_F(Geometry, MapContactsTellFloorsFromWalls) {
    const float rad60 = 60.0f * 3.14159265f / 180.0f;
    const float rad75 = 75.0f * 3.14159265f / 180.0f;
    // A slope drawn left to right that passes 5 px below the right foot's
    // centre and misses the left foot.
    auto slope = [](float angle) {
        float cx = 208 - 5 * std::sin(angle), cy = 393 + 5 * std::cos(angle);
        float dx = std::cos(angle) * 100, dy = std::sin(angle) * 100;
        return StageSeg(cx - dx, cy - dy, cx + dx, cy + dy);
    };
    struct Case {
        const char* what;
        MapSegment segment;
        bool floor, wall;
    } cases[] = {
        {"floor left to right", StageSeg(0, 400, 640, 400), true, false},
        {"same line right to left", StageSeg(640, 400, 0, 400), false, true},
        {"vertical at one foot", StageSeg(205, 0, 205, 480), false, true},
        {"vertical one radius away", StageSeg(200, 0, 200, 480), false, false},
        {"60 degree slope", slope(rad60), true, false},
        {"75 degree slope", slope(rad75), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStage({c.segment});
        MapSegment* floor = reinterpret_cast<MapSegment*>(1);
        MapSegment* wall = reinterpret_cast<MapSegment*>(1);
        bool found = FindMapContacts(kFeet, &floor, &wall);
        EXPECT_EQ(found, c.floor || c.wall);
        EXPECT_EQ(floor, c.floor ? &mapSegments[0] : nullptr);
        EXPECT_EQ(wall, c.wall ? &mapSegments[0] : nullptr);
    }
}

TEST_F(Geometry, FeetBelowAFloorFindNothing) {
    SetStage({StageSeg(0, 400, 640, 400)});
    const Circle below[2] = {{192, 407, 8}, {208, 407, 8}};
    MapSegment* floor = nullptr;
    MapSegment* wall = nullptr;
    EXPECT_FALSE(FindMapContacts(below, &floor, &wall));
    EXPECT_EQ(floor, nullptr);
    EXPECT_EQ(wall, nullptr);
}

TEST_F(Geometry, FirstStoredFloorAndWallWinAndBothCanBeReported) {
    SetStage({
        StageSeg(0, 600, 640, 600),      // far away
        StageSeg(205, 480, 205, 0),      // wall, stored first
        StageSeg(0, 398, 640, 398),      // floor, stored first
        StageSeg(0, 400, 640, 400),      // floor as well
        StageSeg(195, 0, 195, 480),      // wall as well
    });
    MapSegment* floor = nullptr;
    MapSegment* wall = nullptr;
    EXPECT_TRUE(FindMapContacts(kFeet, &floor, &wall));
    EXPECT_EQ(floor, &mapSegments[2]);
    EXPECT_EQ(wall, &mapSegments[1]);

    // The out-references are optional.
    EXPECT_TRUE(FindMapContacts(kFeet, nullptr, nullptr));
}

TEST_F(Geometry, OneFootAboveAndOneBelowIsAFloor) {
    // A shallow slope between the two foot centres: the right one lies above it,
    // the left one below.
    SetStage({StageSeg(150, 380, 250, 406)});
    MapSegment* floor = nullptr;
    EXPECT_TRUE(FindMapContacts(kFeet, &floor, nullptr));
    EXPECT_EQ(floor, &mapSegments[0]);
}

TEST_F(Geometry, EmptyStageFindsNothing) {
    mapSegmentCount = 0;
    MapSegment* floor = reinterpret_cast<MapSegment*>(1);
    MapSegment* wall = reinterpret_cast<MapSegment*>(1);
    EXPECT_FALSE(FindMapContacts(kFeet, &floor, &wall));
    EXPECT_EQ(floor, nullptr);
    EXPECT_EQ(wall, nullptr);
}

}  // namespace
