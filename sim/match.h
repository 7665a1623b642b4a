// The match as the simulation plays it: the three bodies, the score, where the match stands and
// the tick that moves it on. The drawing side's GameTable holds one; the simulation and the
// opponent see nothing else of the table.
#pragma once

#include <cstdint>

#include "sim/body.h"

// Where the match stands between ticks.
enum MatchState : std::int16_t {
    InPlay = 0,
    GoalScored = 1,       // the puck is out of play; the next tick counts the goal
    WaitingForServe = 2,  // the puck waits for the player's paddle to leave the serve spot
};

struct Match {
    Body puck;
    Body playerPaddle;
    Body computerPaddle;
    std::uint32_t lastTickTime;   // the clock at the last accepted tick
    std::uint16_t tickElapsedMs;  // the interval the current tick plays
    std::int16_t timeIncrement;
    std::uint16_t serveDelay;  // ms before the computer may play a puck served to it
    MatchState matchState;
    std::int16_t scores[2];  // the player's, the computer's
    std::int16_t pointsToWin;

    bool operator==(const Match&) const = default;
};
