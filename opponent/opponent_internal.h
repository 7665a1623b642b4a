// The opponent's state machine and its random generator, for the opponent's own file and for
// the tests, benchmarks and fuzzers that set or check them.
#pragma once

#include <cstdint>

#include "sim/physics.h"

enum class OpponentMode : std::int16_t { Idle = 0, Attack = 1, Guard = 2, Coast = 3 };

// Process-wide state, set at program start and never reset: it survives new games, the end of
// a match and every rebuild of the table.
extern OpponentMode opponentMode;
// Speed shed per tick while coasting; 0 until the next coast step works it out.
extern std::int32_t coastDeceleration;
// Where the paddle retreats to in Guard mode.
extern TablePoint guardPoint;
// State of the opponent's own random generator: 1 at start, never reseeded, so the sequence
// of draws is the same in every run.
extern std::uint32_t opponentRandomState;

// One draw, 0..32767.
std::int16_t DrawOpponentRandom();
