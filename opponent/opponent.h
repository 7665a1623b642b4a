// The computer opponent: a small state machine that sets where the computer's paddle goes in
// each tick, shaped by two settings, quickness and aggressiveness.
#pragma once

#include <cstdint>

#include "sim/physics.h"

struct Match;

enum class OpponentMode : std::int16_t { Idle = 0, Attack = 1, Guard = 2, Coast = 3 };

// Everything the opponent remembers from one tick to the next. Whoever plays the match owns one;
// the shell keeps its one for the life of the program, so it survives new games, the end of a
// match and every rebuild of the table.
struct Opponent {
    OpponentMode mode = OpponentMode::Idle;
    // Speed shed per tick while coasting; 0 until the next coast step works it out.
    std::int32_t coastDeceleration = 0;
    // Where the paddle retreats to in Guard mode.
    TablePoint guardPoint = {0, 0};
    // State of the opponent's own random generator: 1 at start and never reseeded, so the
    // sequence of draws is the same in every run.
    std::uint32_t randomState = 1;
    std::int16_t quickness = 50;   // 1..100
    std::int16_t aggression = 50;  // 1..100
};

// One opponent step: writes the computer paddle's nextX, nextY, angle and speed (or leaves the
// paddle where it is) and clears its hitPuck. Called on every accepted tick of a running match,
// after the tick's interval is stored and before the physics step.
void RunOpponent(Opponent* opponent, Match* match);

// Whether the next step, whatever its interval, would leave the computer's paddle where it is
// and draw no random number: waiting, with the puck out of its zone and no goal pending.
bool OpponentWaiting(const Opponent& opponent, const Match* match);

// The setters store a value of 1..100 and return true; anything else is refused with false and
// the old value kept.
bool SetOppQuickness(Opponent* opponent, int value);
bool SetOppAggression(Opponent* opponent, int value);
