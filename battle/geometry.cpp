// Contacts between foot circles, body circles and line segments. All of it
// is single-precision on purpose: which frame a fighter lands in depends on
// the exact float results, so nothing here may be widened to double, except
// the one wall comparison that always was.
#include <cmath>

#include "battle/battle.h"

static const float kTolerance = 1e-10f;

// |angle| above this (70 degrees) makes a segment a wall; that covers every
// segment drawn right to left as well.
static const float kQuarterTurn = 1.5707963f;
static const double kWallMargin = 0.3490658336215549;

Vec2 AddVec2(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }

// Covers the segment from its start point (included) to its end point
// (excluded): a circle whose centre lies beyond either end never touches.
bool SegmentTouchesCircle(MapSegment segment, Circle circle) {
    float dx = segment.x2 - segment.x1;
    float dy = segment.y2 - segment.y1;
    float px = circle.x - segment.x1;
    float py = circle.y - segment.y1;
    float t = dx * px + dy * py;
    if (!(t > -kTolerance)) return false;
    float l = dx * dx + dy * dy;
    if (!(t < l)) return false;   // also rejects a segment of length 0
    float len = std::sqrt(l);
    float ux = dx / len;
    float uy = dy / len;
    float s = ux * px + uy * py;
    float fx = segment.x1 + ux * s;
    float fy = segment.y1 + uy * s;
    float qx = circle.x - fx;
    float qy = circle.y - fy;
    return qx * qx + qy * qy < circle.radius * circle.radius;
}

static float Cross(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }

// A touch counts as a crossing, and so do two segments on one line even
// when they lie apart; the wall test relies on the first.
bool SegmentsCross(MapSegment a, MapSegment b) {
    float dax = a.x2 - a.x1, day = a.y2 - a.y1;
    float c1 = Cross(dax, day, b.x1 - a.x1, b.y1 - a.y1);
    float c2 = Cross(dax, day, b.x2 - a.x1, b.y2 - a.y1);
    if (!(c1 * c2 < kTolerance)) return false;
    float dbx = b.x2 - b.x1, dby = b.y2 - b.y1;
    float c3 = Cross(dbx, dby, a.x1 - b.x1, a.y1 - b.y1);
    float c4 = Cross(dbx, dby, a.x2 - b.x1, a.y2 - b.y1);
    return c3 * c4 < kTolerance;
}

static bool IsWall(const MapSegment& segment) {
    return static_cast<double>(kQuarterTurn) - std::fabs(static_cast<double>(segment.angle)) <
           kWallMargin;
}

// Only a circle whose centre lies above a floor's line (or on it) stands on
// it; one touching it from below gets nothing, so fighters can jump up
// through a platform.
static bool StandsOn(const MapSegment& segment, const Circle& circle) {
    float side = (segment.y2 - segment.y1) * (circle.x - segment.x1) -
                 (segment.x2 - segment.x1) * (circle.y - segment.y1);
    return side > -kTolerance;
}

bool FindMapContacts(const Circle circles[2], MapSegment** floorSegment,
                     MapSegment** wallSegment) {
    MapSegment* floor = nullptr;
    MapSegment* wall = nullptr;
    bool found = false;
    int count = mapSegmentCount;
    if (count > 128) count = 128;
    for (int i = 0; i < count; i++) {
        MapSegment* segment = &mapSegments[i];
        for (int c = 0; c < 2; c++) {
            if (!SegmentTouchesCircle(*segment, circles[c])) continue;
            if (IsWall(*segment)) {
                found = true;
                if (wall == nullptr) wall = segment;
            } else if (StandsOn(*segment, circles[c])) {
                found = true;
                if (floor == nullptr) floor = segment;
            }
        }
    }
    if (floorSegment != nullptr) *floorSegment = floor;
    if (wallSegment != nullptr) *wallSegment = wall;
    return found;
}
