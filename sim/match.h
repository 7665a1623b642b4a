// The match as the simulation plays it: the three bodies, the score, where the match stands and
// the tick that moves it on. The drawing side's GameTable holds one; the simulation and the
// opponent see nothing else of the table.
#pragma once

#include <cstdint>

#include "sim/body.h"
#include "sim/table_geometry.h"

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
    std::uint16_t serveDelay;     // ms before the computer may play a puck served to it
    MatchState matchState;
    std::int16_t scores[2];  // the player's, the computer's
    std::int16_t pointsToWin;

    bool operator==(const Match&) const = default;
};

// --- Where a match starts and is served from ---
// The puck starts a game on the player's serve spot; after a goal it goes on the spot of the
// side that conceded.
constexpr std::int32_t PlayerServeY = -1500000;
constexpr std::int32_t ComputerServeY = 1500000;
// The paddles start each game at the back of their halves, on the centre line.
constexpr std::int32_t PlayerPaddleStartY = -PaddleBackY;
constexpr std::int32_t ComputerPaddleStartY = PaddleBackY;
// The player's paddle must stand further than this from his serve spot before he gets the puck.
constexpr std::uint32_t ServeClearance = 640000;
// A puck served to the computer waits this long (ms) before the computer may play it.
constexpr std::uint16_t ComputerServeDelay = 1000;
// A match goes to this many goals unless the player's settings say otherwise.
constexpr std::int16_t DefaultPointsToWin = 11;

// A new game: the puck on the player's serve spot at rest, the paddles to their start points
// (their moves, from where they were drawn, are set: x and y stay), the score and the serve delay
// back to zero, in play.
void StartMatch(Match* match);

// After a goal: the puck goes at rest onto the serve spot of the side that conceded, the goal is
// cleared and the match is in play again; a puck served to the computer starts its serve delay.
// A goal against the player waits (WaitingForServe) while his paddle stands within
// ServeClearance of his spot: returns false then, and nothing else changes.
bool ServeAfterGoal(Match* match);

// What a rebuilt table takes over from the one it replaces: the bodies, the score, where the
// match stands (a goal waiting to be counted is not counted twice) and the tick clock. The
// serve delay, the tick's interval and pointsToWin stay the new table's own.
void CarryMatchOver(const Match& from, Match* to);
