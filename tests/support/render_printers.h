// How a failing comparison shows the drawing side's records: the projection's ratios, besides
// the points, rectangles and colour schemes of draw_printers.h.
#pragma once

#include <ostream>

#include "render/game_table.h"
#include "tests/support/draw_printers.h"

inline void PrintTo(const FixedRatio& r, std::ostream* os)
{
    *os << r.numerator << "/" << r.denominator;
}
