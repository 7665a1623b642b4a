// The physics step: the puck's motion through one tick, its rebounds from the table's walls,
// goals, and the segment geometry it is built on.
#pragma once

#include <cstdint>

#include "sim/body.h"
#include "sim/sound_events.h"
#include "sim/table_geometry.h"

struct Match;

// The longest motion near a moving paddle is cut into sub-steps of about this length.
constexpr std::int32_t SubStepLength = 125000;
// Most passes of the contact loop in one sub-step.
constexpr int ContactLimit = 21;

// Centre distance within which a resting paddle must be drawn again over the puck: the puck's
// and a paddle's radius, each times the square root of two, truncated (806,101).
constexpr std::int32_t overlapDistance = [] {
    const std::int64_t reach = std::int64_t{PuckRadius} + PaddleRadius;
    const std::int64_t square = 2 * reach * reach;
    std::int64_t root = 0;
    for (std::int64_t bit = std::int64_t{1} << 24; bit != 0; bit >>= 1) {
        if ((root + bit) * (root + bit) <= square) {
            root += bit;
        }
    }
    return static_cast<std::int32_t>(root);
}();

struct TablePoint {
    std::int32_t x;
    std::int32_t y;

    bool operator==(const TablePoint&) const = default;
};

// Axis-aligned box, borders included.
struct SweepBox {
    std::int32_t minX;
    std::int32_t minY;
    std::int32_t maxX;
    std::int32_t maxY;
};

// Advances the match's puck by one tick of tickElapsedMs: walls, goals, paddle strikes and
// push-outs, the new speed and redraw marks. The paddles' moves from x, y to nextX, nextY must
// be set. Does nothing unless the match is InPlay with the puck in play. *heard is replaced by
// the sounds the tick found.
void StepPhysics(Match* match, Body* puck, SoundEvents* heard);

// Rebounds the motion from the wall when it runs into the wall's face: the motion then starts
// at the contact point with the rest of its length and the mirrored direction.
bool BounceOffWall(Segment* motion, const Segment& wall);

// The crossing point of two segments, ends included; collinear and parallel ones never cross.
bool IntersectSegments(const Segment& a, TablePoint* point, const Segment& b);

void GetMotionBox(const Segment& motion, std::int32_t margin, SweepBox* box);
void GetMoveBox(SweepBox* box, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t margin);
bool BoxesOverlap(const SweepBox& a, const SweepBox& b);
