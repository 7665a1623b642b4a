// The computer opponent: a small state machine that sets where the computer's paddle goes in
// each tick, shaped by two settings, quickness and aggressiveness.
#pragma once

struct Match;

// One opponent step: writes the computer paddle's nextX, nextY, angle and speed (or leaves the
// paddle where it is) and clears its hitPuck. Called on every accepted tick of a running match,
// after the tick's interval is stored and before the physics step.
void RunOpponent(Match* match);

// Whether the next step, whatever its interval, would leave the computer's paddle where it is
// and draw no random number: waiting, with the puck out of its zone and no goal pending.
bool OpponentWaiting(const Match* match);

// The setters store a value of 1..100 and return nonzero; anything else is refused with 0 and
// the old value kept. Both start at 50.
int SetOppQuickness(int value);
int SetOppAggression(int value);
int GetOppQuickness();
int GetOppAggression();
