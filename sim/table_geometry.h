// The table's dimensions in table units (x across, y along towards the computer's end, the
// centre spot at 0, 0), the walls the puck's centre rebounds from, and the paddles' limits.
#pragma once

#include <cstdint>

#include "sim/body.h"

// --- The table as drawn ---
constexpr std::int32_t TableHalfWidth = 2500000;
constexpr std::int32_t TableHalfLength = 5000000;
// Half the opening of each goal in its end wall.
constexpr std::int32_t GoalMouthHalfWidth = 750000;
// How far a goal reaches beyond the end of the table.
constexpr std::int32_t GoalDepth = 500000;
// The walls' thickness on top and their height above the playing surface.
constexpr std::int32_t WallThickness = 100000;
constexpr std::int32_t WallHeight = 100000;

// --- Contact ---
// Centre distance at which puck and paddle touch, and where a push-out leaves them.
constexpr std::int32_t ContactDistance = PuckRadius + PaddleRadius;
constexpr std::int32_t PushOutDistance = ContactDistance + 2;

// --- The walls as the puck's centre meets them: one puck radius inside the edges ---
constexpr std::int32_t SideWallX = TableHalfWidth - PuckRadius;
constexpr std::int32_t EndWallY = TableHalfLength - PuckRadius;
constexpr std::int32_t GoalMouthX = GoalMouthHalfWidth;
constexpr std::int32_t GoalSideX = GoalMouthHalfWidth - PuckRadius;
constexpr std::int32_t GoalLineY = TableHalfLength + GoalDepth;
// A goal post's corner, rounded by the puck's rim, is cut off at 45 degrees: PuckRadius * sqrt 2.
constexpr std::int32_t PostBevelLength = 353553;
// |x| + |y| along a post's bevel, from (GoalMouthX, EndWallY) to (GoalSideX, TableHalfLength).
constexpr std::int64_t PostBevelSum = std::int64_t{GoalMouthX} + EndWallY;
constexpr std::int32_t EndWallLength = TableHalfWidth - GoalMouthHalfWidth;

// What touching a wall does to the puck.
enum class WallKind { Loss, Rebound, GoalLine };

struct Wall {
    Segment segment;
    WallKind kind;
    std::int16_t goal;  // for a goal line: the puck's goal value when it is crossed
};

// In the order the physics step tries them. The playing area lies to the left of each segment's
// direction.
inline constexpr Wall TableWalls[] = {
    // left side
    {{-SideWallX, TableHalfLength, 2 * TableHalfLength, 270}, WallKind::Loss, NoGoal},
    // right side
    {{SideWallX, -TableHalfLength, 2 * TableHalfLength, 90}, WallKind::Loss, NoGoal},
    // computer's end, left
    {{-GoalMouthX, EndWallY, EndWallLength, 180}, WallKind::Loss, NoGoal},
    // computer's end, right
    {{TableHalfWidth, EndWallY, EndWallLength, 180}, WallKind::Loss, NoGoal},
    // computer's left post bevel
    {{-GoalSideX, TableHalfLength, PostBevelLength, 225}, WallKind::Loss, NoGoal},
    // computer's right post bevel
    {{GoalMouthX, EndWallY, PostBevelLength, 135}, WallKind::Loss, NoGoal},
    // computer's goal, left side
    {{-GoalSideX, GoalLineY, GoalDepth, 270}, WallKind::Rebound, NoGoal},
    // computer's goal, right side
    {{GoalSideX, TableHalfLength, GoalDepth, 90}, WallKind::Rebound, NoGoal},
    // computer's goal line
    {{GoalMouthX, GoalLineY, 2 * GoalMouthX, 180}, WallKind::GoalLine, ComputerGoal},
    // player's end, left
    {{-TableHalfWidth, -EndWallY, EndWallLength, 0}, WallKind::Loss, NoGoal},
    // player's end, right
    {{GoalMouthX, -EndWallY, EndWallLength, 0}, WallKind::Loss, NoGoal},
    // player's left post bevel
    {{-GoalMouthX, -EndWallY, PostBevelLength, 315}, WallKind::Loss, NoGoal},
    // player's right post bevel
    {{GoalSideX, -TableHalfLength, PostBevelLength, 45}, WallKind::Loss, NoGoal},
    // player's goal, left side
    {{-GoalSideX, -TableHalfLength, GoalDepth, 270}, WallKind::Rebound, NoGoal},
    // player's goal, right side
    {{GoalSideX, -GoalLineY, GoalDepth, 90}, WallKind::Rebound, NoGoal},
    // player's goal line
    {{-GoalMouthX, -GoalLineY, 2 * GoalMouthX, 0}, WallKind::GoalLine, PlayerGoal},
};

// --- Where a paddle's centre may go on its own half (the player's mirrors the computer's) ---
constexpr std::int32_t PaddleLimitX = TableHalfWidth - PaddleRadius;
constexpr std::int32_t PaddleBackY = TableHalfLength - PaddleRadius;
// The nearest a paddle's centre comes to the centre line.
constexpr std::int32_t PaddleNearY = 545000;
