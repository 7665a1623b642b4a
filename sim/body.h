// The moving discs and the segments the physics works with; the table's dimensions are in
// sim/table_geometry.h.
#pragma once

#include <cstdint>

constexpr std::int32_t PuckRadius = 250000;
constexpr std::int32_t PaddleRadius = 320000;
constexpr std::int32_t MaxPuckSpeed = 25000;

struct Body {
    std::int32_t x;  // where it was last drawn: the start of this tick's motion
    std::int32_t y;
    std::int32_t nextX;  // where it is to be after this tick
    std::int32_t nextY;
    std::int16_t angle;  // direction of motion, degrees 0..359
    std::int32_t speed;  // table units per ms; negative for a puck out of play
    bool redraw;
    bool hitPuck;
    std::int16_t goal;  // puck only: NoGoal, PlayerGoal or ComputerGoal

    bool operator==(const Body&) const = default;
};

// Which goal the puck went into. Out of play its speed is the value negated.
constexpr std::int16_t NoGoal = 0;
constexpr std::int16_t PlayerGoal = 1;    // the computer scores
constexpr std::int16_t ComputerGoal = 2;  // the player scores

struct Segment {
    std::int32_t x;
    std::int32_t y;
    std::int32_t length;
    std::int16_t angle;

    bool operator==(const Segment&) const = default;
};
