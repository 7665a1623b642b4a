// How a failing comparison shows points, rectangles and colour schemes.
#pragma once

#include <ostream>

#include "colors/color_scheme.h"
#include "platform/types.h"

inline void PrintTo(const POINT& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// The eleven colours in element order, in hexadecimal.
inline void PrintTo(const ColorScheme& scheme, std::ostream* os)
{
    *os << std::hex;
    for (int element = 0; element < ColorElementCount; ++element) {
        *os << (element == 0 ? "{" : ", ") << GetSchemeColor(&scheme, element);
    }
    *os << "}" << std::dec;
}
