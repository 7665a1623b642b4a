// A message as a window procedure saw it, comparable and printable, for tests that check
// message sequences against a table.
#pragma once

#include "platform/types.h"

#include <ostream>

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline bool operator==(const Seen& a, const Seen& b)
{
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

inline void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{msg 0x" << std::hex << s.message << std::dec << ", " << s.wParam << ", 0x" << std::hex
        << s.lParam << std::dec << "}";
}
