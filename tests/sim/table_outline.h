// Where the puck's centre may lie while it is in play, worked out from the table's dimensions
// apart from the physics code, for the soak test and the fuzz target to check the step against.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace table_outline {

constexpr std::int64_t SideX = 2250000;      // the side walls
constexpr std::int64_t EndY = 4750000;       // the end walls beside the goal mouths
constexpr std::int64_t MouthX = 750000;      // where a post's bevel meets the end wall
constexpr std::int64_t InnerSideX = 500000;  // a goal's inner sides
constexpr std::int64_t GoalLineY = 5500000;
// The bevel runs from (MouthX, EndY) to (InnerSideX, EndY + MouthX - InnerSideX).
constexpr std::int64_t BevelSum = MouthX + EndY;
// No coordinate of a puck in play goes further than this, goal pockets included.
constexpr std::int64_t Reach = 5600000;

// The playing area, a goal pocket between its inner sides, or a post's bevel; borders included.
inline bool OnTable(std::int32_t x, std::int32_t y)
{
    const std::int64_t ax = std::llabs(x);
    const std::int64_t ay = std::llabs(y);
    if (ax > SideX || ay > GoalLineY) {
        return false;
    }
    return ay <= EndY || ax <= InnerSideX || (ax <= MouthX && ax + ay <= BevelSum);
}

inline bool WithinReach(std::int32_t x, std::int32_t y)
{
    return std::llabs(x) <= Reach && std::llabs(y) <= Reach;
}

}  // namespace table_outline
