// How a failing comparison shows the simulation's records: readable fields, not raw bytes.
#pragma once

#include <ostream>

#include "sim/body.h"
#include "sim/match.h"
#include "sim/physics.h"
#include "sim/sound_events.h"

// GoogleTest finds these overloads by argument type when an assertion fails and writes their text
// into the message. Each appends to the given stream without a line break, so the Match overload
// can nest the Body one and a vector of sound effects prints by name.
inline void PrintTo(const Body& b, std::ostream* os)
{
    *os << "{at (" << b.x << ", " << b.y << ") to (" << b.nextX << ", " << b.nextY << "), angle "
        << b.angle << ", speed " << b.speed << ", redraw " << b.redraw << ", hitPuck " << b.hitPuck
        << ", goal " << b.goal << "}";
}

// A field that equality compares but this omits would let a failed EXPECT_EQ show two identical
// texts. Scores 3 and 5 with pointsToWin 7 end as "scores 3:5 of 7".
inline void PrintTo(const Match& m, std::ostream* os)
{
    *os << "{puck ";
    PrintTo(m.puck, os);
    *os << ", player's paddle ";
    PrintTo(m.playerPaddle, os);
    *os << ", computer's paddle ";
    PrintTo(m.computerPaddle, os);
    *os << ", lastTickTime " << m.lastTickTime << ", tickElapsedMs " << m.tickElapsedMs
        << ", serveDelay " << m.serveDelay << ", matchState " << m.matchState << ", scores "
        << m.scores[0] << ":" << m.scores[1] << " of " << m.pointsToWin << "}";
}

inline void PrintTo(const Segment& s, std::ostream* os)
{
    *os << "(" << s.x << ", " << s.y << ", length " << s.length << ", angle " << s.angle << ")";
}

inline void PrintTo(const TablePoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(SoundEffect e, std::ostream* os)
{
    // Indexed by the enumerator's value, so the order must match SoundEffect's and a new effect
    // needs its name here.
    const char* names[] = {"PaddleHit", "WallHit", "PuckGoal"};
    *os << names[static_cast<int>(e)];
}
