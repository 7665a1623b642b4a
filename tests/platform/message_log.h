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
    // lParam also as its two words: most messages pack a point or a pair of codes into it.
    *os << "{msg 0x" << std::hex << s.message << std::dec << ", " << s.wParam << ", 0x" << std::hex
        << s.lParam << std::dec << " (" << LOWORD(static_cast<std::uintptr_t>(s.lParam)) << "/"
        << HIWORD(static_cast<std::uintptr_t>(s.lParam)) << ")}";
}
