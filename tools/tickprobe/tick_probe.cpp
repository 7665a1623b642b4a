// Records every accepted tick of the running game (a monotonic time stamp, the interval the game
// measured and whether the puck was moving) and prints them to standard output at exit.
// Linked with --wrap on AcceptTick, so the game's calls reach this recorder first.
#include "sim/match.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// The wrapped symbol is AcceptTick's mangled name, so both ends are spelled out for the linker.
extern "C" int __real__Z10AcceptTickP5Matchj(Match* match, std::uint32_t now);

namespace {

struct TickSample {
    std::int64_t nanoseconds;
    std::uint16_t elapsedMs;
    bool puckMoving;
};

std::vector<TickSample>& Samples()
{
    static std::vector<TickSample>* samples = [] {
        auto* s = new std::vector<TickSample>();
        s->reserve(1 << 20);
        return s;
    }();
    return *samples;
}

void Report()
{
    for (const TickSample& s : Samples()) {
        std::printf("tick %lld %u %d\n", static_cast<long long>(s.nanoseconds), s.elapsedMs,
                    s.puckMoving ? 1 : 0);
    }
    std::fflush(stdout);
}

const bool reportInstalled = std::atexit(Report) == 0;

}  // namespace

extern "C" int __wrap__Z10AcceptTickP5Matchj(Match* match, std::uint32_t now)
{
    const int elapsed = __real__Z10AcceptTickP5Matchj(match, now);
    if (elapsed != 0 && reportInstalled) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        Samples().push_back(
            TickSample{static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec,
                       static_cast<std::uint16_t>(elapsed), match->puck.speed > 0});
    }
    return elapsed;
}
