// The computer opponent: a small state machine that sets where the computer's paddle goes in
// each tick, shaped by two settings, quickness and aggressiveness.
#pragma once

#include <cstdint>

#include "sim/physics.h"

struct Match;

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

// One opponent step: writes the computer paddle's nextX, nextY, angle and speed (or leaves the
// paddle where it is) and clears its hitPuck. Called on every accepted tick of a running match,
// after the tick's interval is stored and before the physics step.
void RunOpponent(Match* match);

// The setters store a value of 1..100 and return nonzero; anything else is refused with 0 and
// the old value kept. Both start at 50.
int SetOppQuickness(int value);
int SetOppAggression(int value);
int GetOppQuickness();
int GetOppAggression();
