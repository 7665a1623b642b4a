// Records every accepted tick of the running game (a monotonic time stamp, the interval the game
// measured and whether the puck was moving), every physics step, every sound it played and the
// moment the program started, and prints them to standard output at exit. Linked with --wrap on
// AcceptTick, StepPhysics and sndPlaySound, so the game's calls reach this recorder first. A
// tick is accepted also where the game only restarts its clock (a new game, the end of a pause);
// a step is taken only in a tick that runs.
#include "platform/platform.h"
#include "sim/match.h"
#include "sim/physics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// The wrapped symbol is AcceptTick's mangled name, so both ends are spelled out for the linker.
extern "C" int __real__Z10AcceptTickP5Matchj(Match* match, std::uint32_t now);
extern "C" BOOL __real__Z12sndPlaySoundPKvj(const void* sound, UINT flags);
extern "C" void __real__Z11StepPhysicsP5MatchP4BodyPSt6vectorI11SoundEffectSaIS4_EE(
    Match* match, Body* puck, SoundEvents* heard);

namespace {

struct TickSample {
    std::int64_t nanoseconds;
    std::uint16_t elapsedMs;
    bool puckMoving;
};

std::int64_t NowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// As early as the program's own static objects: the start the first tick is measured from.
const std::int64_t startNs = NowNs();

std::vector<TickSample>& Samples()
{
    static std::vector<TickSample>* samples = [] {
        auto* s = new std::vector<TickSample>();
        s->reserve(1 << 20);
        return s;
    }();
    return *samples;
}

std::vector<std::int64_t>& SoundTimes()
{
    static auto* times = new std::vector<std::int64_t>();
    return *times;
}

std::vector<std::int64_t>& StepTimes()
{
    static std::vector<std::int64_t>* times = [] {
        auto* t = new std::vector<std::int64_t>();
        t->reserve(1 << 20);
        return t;
    }();
    return *times;
}

void Report()
{
    std::printf("start %lld\n", static_cast<long long>(startNs));
    for (std::int64_t at : SoundTimes()) {
        std::printf("sound %lld\n", static_cast<long long>(at));
    }
    for (std::int64_t at : StepTimes()) {
        std::printf("step %lld\n", static_cast<long long>(at));
    }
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
        Samples().push_back(
            TickSample{NowNs(), static_cast<std::uint16_t>(elapsed), match->puck.speed > 0});
    }
    return elapsed;
}

// Stamped before the call: a sound's tick is the last step taken before it.
extern "C" BOOL __wrap__Z12sndPlaySoundPKvj(const void* sound, UINT flags)
{
    if (sound != nullptr && reportInstalled) {
        SoundTimes().push_back(NowNs());
    }
    return __real__Z12sndPlaySoundPKvj(sound, flags);
}

extern "C" void __wrap__Z11StepPhysicsP5MatchP4BodyPSt6vectorI11SoundEffectSaIS4_EE(
    Match* match, Body* puck, SoundEvents* heard)
{
    if (reportInstalled) {
        StepTimes().push_back(NowNs());
    }
    __real__Z11StepPhysicsP5MatchP4BodyPSt6vectorI11SoundEffectSaIS4_EE(match, puck, heard);
}
