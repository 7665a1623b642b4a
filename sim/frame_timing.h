// Turning the message loop's offers into game ticks that carry the milliseconds that passed.
#pragma once

#include <cstdint>

struct Match;

// Ticks closer together than this are refused, so the game runs at most 200 ticks a second.
constexpr std::uint32_t MinTickInterval = 5;
// A longer interval (a suspended machine, a debugger) plays as one tick of this length.
constexpr std::uint32_t MaxTickInterval = 250;

// now is the millisecond clock, a 32-bit count that wraps: the program passes timeGetTime(),
// tests a time of their own.

// Accepts the offered tick when at least MinTickInterval ms have passed since the last accepted
// one: stores the interval (capped at MaxTickInterval) in tickElapsedMs, moves lastTickTime to
// now and returns the interval. Returns 0 and changes nothing when it refuses.
int AcceptTick(Match* match, std::uint32_t now);

// For a match that stood at rest with no ticks offered: the time it stood still is not game
// time, but the next offer is accepted at once, with an interval of MinTickInterval, as if
// ticks had gone on all along. Does nothing while the last tick is less than that ago.
void ResumeTickClock(Match* match, std::uint32_t now);
