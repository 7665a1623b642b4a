// Frame timing: intervals between accepted ticks from a wrapping millisecond clock.
#include "sim/frame_timing.h"

#include "sim/match.h"

int AcceptTick(Match* match, std::uint32_t now)
{
    // The unsigned difference of the full values stays right across the clock's wrap.
    std::uint32_t elapsed = now - match->lastTickTime;
    if (elapsed < MinTickInterval) {
        return 0;
    }
    // The physics and the opponent multiply the interval as a signed 16-bit count; a stall
    // must not turn into a negative count or a jump across the table.
    if (elapsed > MaxTickInterval) {
        elapsed = MaxTickInterval;
    }
    match->tickElapsedMs = static_cast<std::uint16_t>(elapsed);
    match->lastTickTime = now;
    return static_cast<int>(elapsed);
}

void ResumeTickClock(Match* match, std::uint32_t now)
{
    if (now - match->lastTickTime > MinTickInterval) {
        match->lastTickTime = now - MinTickInterval;
    }
}
