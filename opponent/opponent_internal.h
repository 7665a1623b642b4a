// The opponent's random generator, for the opponent's own file and for the tests that invert it.
#pragma once

#include <cstdint>

#include "opponent/opponent.h"

// One draw, 0..32767, moving the opponent's generator on.
std::int16_t DrawOpponentRandom(Opponent* opponent);
