// Frame timing: the 5 ms minimum, intervals across the clock's wrap, and the cap on stalls.
#include "sim/frame_timing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/match.h"

namespace {

class FrameTimingTest : public ::testing::Test {
protected:
    Match table{};
    std::uint32_t now = 0;  // the millisecond clock the tests offer ticks at
};

TEST_F(FrameTimingTest, RefusesTicksCloserThanFiveMs)
{
    table.lastTickTime = 1000;
    table.tickElapsedMs = 7;
    now = 1003;
    EXPECT_EQ(AcceptTick(&table, now), 0);
    EXPECT_EQ(table.lastTickTime, 1000u) << "a refused offer changes nothing";
    EXPECT_EQ(table.tickElapsedMs, 7);

    now = 1006;
    EXPECT_EQ(AcceptTick(&table, now), 6);
    EXPECT_EQ(table.tickElapsedMs, 6);
    EXPECT_EQ(table.lastTickTime, 1006u);
}

TEST_F(FrameTimingTest, Intervals)
{
    struct Case {
        const char* name;
        std::uint32_t last, now;
        int accepted;
    };
    const Case cases[] = {
        {"exactly five", 2000, 2005, 5},
        {"four", 2000, 2004, 0},
        {"low 16 bits wrap", 131070, 131075, 5},
        {"32-bit clock wraps", 0xFFFFFFFEu, 5, 7},
        {"longest uncapped", 1000, 1250, 250},
        {"70,000 ms stall capped", 1000, 71000, 250},
        {"65,538 ms no longer refused", 1000, 66538, 250},
        {"clock stepped back", 5000, 4000, 250},
    };
    for (const Case& c : cases) {
        table = Match{};
        table.lastTickTime = c.last;
        now = c.now;
        EXPECT_EQ(AcceptTick(&table, now), c.accepted) << c.name;
        if (c.accepted != 0) {
            EXPECT_EQ(table.tickElapsedMs, c.accepted) << c.name;
            EXPECT_EQ(table.lastTickTime, c.now) << c.name << ": a capped tick still moves it";
        } else {
            EXPECT_EQ(table.lastTickTime, c.last) << c.name;
            EXPECT_EQ(table.tickElapsedMs, 0) << c.name;
        }
    }
}

TEST_F(FrameTimingTest, ResumingMovesTheClockForward)
{
    // The call made when play resumes swallows the pause; the next tick counts from there.
    table.lastTickTime = 1000;
    now = 9000;
    AcceptTick(&table, now);
    now = 9012;
    EXPECT_EQ(AcceptTick(&table, now), 12);
}

}  // namespace
